// SPDX-License-Identifier: GPL-2.0-or-later
// Work files without a window: what is saved comes back exactly, and every
// file that is not exactly a work file is refused with a German message. The
// fuzz test feeds thousands of mutated work files and sheets to the readers;
// it runs under the sanitizers with the rest of the suite.
#include "lesson/classoverview.h"
#include "lesson/sheetcheck.h"
#include "lesson/workfile.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>

using namespace wb;
using namespace wb::work;

namespace {

// WIRBELBAHN_SOURCE_DIR has to be a string literal, because the path is formed by joining adjacent
// literals at compile time. The sheet is therefore read from the source tree, wherever the test is
// run from.
std::string builtinSheetText() {
    return wb::testing::fileText(WIRBELBAHN_SOURCE_DIR "/assets/sheets/ngc3198.json");
}

// If the sheet no longer opens, std::get throws std::bad_variant_access here, before the calling
// test compares anything.
lesson::Sheet builtinSheet() {
    return std::get<lesson::Sheet>(lesson::readSheet(builtinSheetText()));
}

// A work in the middle of the built-in sheet: two tasks done, one begun.
Work sampleWork() {
    // Several tests depend on these exact values. The refusal table searches the written text for
    // pieces such as "[143, 44, -380, 180]", "\"choice\": 2" and "\"current_task\": 2", so a
    // change here needs the same change there.
    Work work;
    work.settings.positions = {143, 44, -380, 180};
    work.settings.law = HaloLaw::Nfw;
    work.settings.diagram = "mass";
    work.settings.mond = true;
    work.settings.gas = true;
    work.fitWithDisk = true;
    work.keptCurve = KeptCurve{{115, 42, -830, 1950}, HaloLaw::Burkert, true};
    // The name holds an umlaut, quotation marks and a line break at its end, so it survives only
    // if the writer escapes it and the reader trims nothing.
    work.name = "Anna Müller \"A\"\n";
    work.lesson.emplace(builtinSheet());
    lesson::Lesson& l = *work.lesson;
    // These sliders are separate from work.settings: they only supply the quantities that the
    // checks below evaluate, and are not themselves saved as the model's positions.
    lesson::Settings settings;
    settings.positions = {95, 318, -1000, 180};
    l.predictChoice(0, 2);
    l.check(0, lesson::evaluateQuantities(settings), true);
    l.setAnswer(0, "Weil die Masse außen fehlt.\nZweite Zeile mit „Anführungszeichen“ und \\ und \t.");
    l.predictChoice(1, 1);
    l.check(1, lesson::evaluateQuantities(settings), true);
    // The same settings are checked a second time to bring the failed attempts of this task to 2,
    // the count that EverythingComesBackExactly expects.
    l.check(1, lesson::evaluateQuantities(settings), true);
    // 62.5 has an exact binary value, so the test may compare it with == after it has gone through
    // decimal text. The input below is kept as text, with its decimal comma.
    l.predictNumber(2, 62.5);
    l.setInput(2, "79,2");
    l.setCurrent(2);
    work.sheetSource = "builtin";
    work.sheetShown = true;
    return work;
}

// A refused text is reported with the reader's own message first. ADD_FAILURE does not stop the
// test, but the std::get after it then throws, so no caller goes on with a work that was never
// read.
Work readBack(const std::string& text) {
    auto result = readWork(text);
    if (auto* error = std::get_if<WorkError>(&result)) ADD_FAILURE() << error->message;
    return std::get<Work>(std::move(result));
}

std::string refusal(std::string_view text) {
    auto result = readWork(text);
    if (std::holds_alternative<Work>(result)) return "(accepted)";
    return std::get<WorkError>(result).message;
}

} // namespace

TEST(WorkFile, EverythingComesBackExactly) {
    const Work work = sampleWork();
    const std::string text = writeWork(work);
    const Work back = readBack(text);
    EXPECT_EQ(back.settings, work.settings);
    EXPECT_EQ(back.fitWithDisk, true);
    EXPECT_EQ(back.keptCurve, work.keptCurve);
    EXPECT_EQ(back.name, work.name);
    EXPECT_EQ(back.sheetSource, "builtin");
    EXPECT_TRUE(back.sheetShown);
    ASSERT_TRUE(back.lesson);
    EXPECT_EQ(back.lesson->current(), 2);
    EXPECT_EQ(back.lesson->sheet().title, "Dunkle Materie in NGC 3198");
    for (int k = 0; k < back.lesson->taskCount(); ++k)
        EXPECT_EQ(back.lesson->progress(k), work.lesson->progress(k)) << k;
    // Fixed numbers are checked besides the comparison with the original, which alone would also
    // pass if sampleWork had recorded nothing.
    EXPECT_EQ(back.lesson->progress(1).failedAttempts, 2);
    EXPECT_EQ(*back.lesson->progress(2).number, 62.5);
    EXPECT_EQ(back.lesson->kept(), work.lesson->kept());
    EXPECT_TRUE(back.lesson->kept().count("scheibe.chi2nu"));
    // Writing the read work again must give the same bytes. This also covers saved fields that
    // have no comparison of their own above.
    EXPECT_EQ(writeWork(back), text);
}

// Task 1 was done, so its step's values came back; a file of format 1 has
// none and opens as it is.
TEST(WorkFile, FilesOfTheFirstFormatOpen) {
    const Work work = sampleWork();
    // Stops the test before the [0] below if no step's values were recorded; without them the
    // removal further down would prove nothing.
    ASSERT_EQ(work.lesson->progress(0).metValues.size(), 1u);
    EXPECT_TRUE(work.lesson->progress(0).metValues[0].count("chi2nu"));
    std::string text = writeWork(work);
    // The comma before "met" goes with it so that the rest stays valid JSON. The match ends at the
    // first closing bracket, so it works only while the list holds no list of its own.
    text = std::regex_replace(text, std::regex(R"(,\s*"met": \[[^\]]*\])"), "");
    text = std::regex_replace(text, std::regex(R"("version": 2)"), "\"version\": 1");
    ASSERT_EQ(text.find("\"met\""), std::string::npos);
    const Work back = readBack(text);
    ASSERT_TRUE(back.lesson);
    // Finished steps and kept values must come from their own fields in the file and not be
    // derived from the met values, which are gone here.
    EXPECT_EQ(back.lesson->progress(0).stepsDone, work.lesson->progress(0).stepsDone);
    EXPECT_TRUE(back.lesson->progress(0).metValues.empty());
    EXPECT_EQ(back.lesson->kept(), work.lesson->kept());
    EXPECT_EQ(back.name, work.name);
}

TEST(WorkFile, WithoutASheetOrACurve) {
    Work work;
    const std::string text = writeWork(work);
    // Absent parts are written as null, not left out. The searches also pin the single space after
    // the colon, on which the replacements in the other tests rely.
    EXPECT_NE(text.find("\"kept_curve\": null"), std::string::npos);
    EXPECT_NE(text.find("\"sheet\": null"), std::string::npos);
    EXPECT_NE(text.find("\"format\": \"wirbelbahn-arbeit\""), std::string::npos);
    EXPECT_NE(text.find("\"version\": 2"), std::string::npos);
    const Work back = readBack(text);
    EXPECT_FALSE(back.lesson);
    EXPECT_FALSE(back.keptCurve);
    EXPECT_EQ(back.settings, lesson::Settings{});
}

namespace {

// Changes only the first occurrence, so the searched piece must first appear at the place that is
// meant. If it is missing, the test is marked as failed and the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(WorkFile, RefusesWhatIsNotExactlyAWorkFile) {
    const std::string good = writeWork(sampleWork());
    // Most rows alter one thing in a good file, so that one check has to answer. The message part
    // often shows which: "hallo" does not contain "halo", so that row passes only if the expected
    // task is named. The huge row is all blanks yet must be refused for its size. The binary row
    // gives its length, 16, because the text contains zero bytes that would otherwise end it.
    const struct {
        const char* name;
        std::string text;
        const char* message; // a part of it
    } rows[] = {
        {"empty", "", "Die Datei ist leer."},
        {"blank", " \n\t ", "beschädigt oder keine Wirbelbahn-Arbeit"},
        {"huge", std::string(MaxWorkBytes + 1, ' '), "zu groß"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "keine Wirbelbahn-Arbeit"},
        {"cut short", good.substr(0, good.size() / 2), "beschädigt oder keine Wirbelbahn-Arbeit"},
        {"other JSON", "{\"name\": \"x\", \"values\": [1, 2]}", "Das ist keine Wirbelbahn-Arbeit."},
        {"a list", "[1, 2]", "Das ist keine Wirbelbahn-Arbeit."},
        {"a task sheet", builtinSheetText(), "Das ist ein Aufgabenblatt"},
        {"newer", replaced(good, "\"version\": 2,", "\"version\": 3,"), "neueren Version von Wirbelbahn"},
        {"slider out of range", replaced(good, "[143, 44, -380, 180]", "[143, 44, -380, 9999]"),
         "model.sliders[3]"},
        {"three sliders", replaced(good, "[143, 44, -380, 180]", "[143, 44, -380]"), "vier"},
        {"unknown law", replaced(good, "\"law\": \"nfw\"", "\"law\": \"kepler\""), "kepler"},
        {"unknown diagram", replaced(good, "\"diagram\": \"mass\"", "\"diagram\": \"pie\""), "pie"},
        {"unknown field", replaced(good, "\"name\":", "\"nam\": 1, \"name\":"), "„nam“"},
        {"wrong task", replaced(good, "\"task\": \"halo\"", "\"task\": \"hallo\""), "halo"},
        {"steps beyond the task", replaced(good, "\"steps_done\": 1", "\"steps_done\": 5"), "steps_done"},
        {"choice beyond the list", replaced(good, "\"choice\": 2", "\"choice\": 7"), "choice"},
        {"broken sheet inside", replaced(good, "\"chi2nu <= 35\"", "\"chi2 <= 35\""),
         "Aufgabenblatt in der Arbeit"},
        {"a kept list", replaced(good, "\"kept\": {", "\"kept\": {\"a.b\": [1], "), "gemerkter Wert"},
        {"current task beyond", replaced(good, "\"current_task\": 2", "\"current_task\": 7"), "current_task"},
    };
    for (const auto& row : rows) {
        const std::string message = refusal(row.text);
        EXPECT_NE(message.find(row.message), std::string::npos) << row.name << ": " << message;
    }
    // The place of a damaged field is named by line.
    const std::string damaged = refusal(replaced(good, "\"mond\": true", "\"mond\": 1"));
    // The number 1 is valid JSON in place of true, so this file is refused for the type of a field
    // and not for its syntax.
    EXPECT_NE(damaged.find("Die Datei ist beschädigt. Zeile "), std::string::npos) << damaged;
    EXPECT_NE(damaged.find("model.mond"), std::string::npos) << damaged;
}

namespace {

// A sheet with the character in every text it has, escaped as JSON writes it.
std::string sheetWithCharacter(char c) {
    char escaped[8];
    // The step through unsigned char keeps a negative char from being widened to eight hex digits,
    // which would not fit the four-digit escape.
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    const std::string x = escaped;
    // Each marked text is a letter or sign followed by the character, so the character is always
    // last and the text is never empty without it. The first task predicts by choice and the
    // second by number, so that both forms are covered; the ids stay plain.
    return R"({"format": "wirbelbahn-aufgabenblatt", "version": 1, "title": "T)" + x +
           R"(", "description": "D)" + x + R"(", "author": "A)" + x + R"(", "tasks": [
{"id": "a", "title": "A)" +
           x + R"(", "text": "X)" + x + R"(",
 "prediction": {"question": "Q)" +
           x + R"(", "choices": ["c)" + x + R"(", "d"]},
 "activity": "Y)" +
           x + R"(", "input": {"label": "L)" + x + R"(", "unit": "U)" + x + R"("},
 "steps": [{"id": "s", "text": "S)" +
           x + R"(", "conditions": [{"check": "mond", "text": "C)" + x + R"("}]}],
 "hints": ["H)" +
           x + R"("], "explanation": "E)" + x + R"(", "question": "W)" + x + R"("},
{"id": "b", "title": "B", "activity": "Z", "prediction": {"question": "?", "number": {"unit": "%)" +
           x + R"("}},
 "conditions": ["gas"]}]})";
}

} // namespace

// Every control character in every text of a work and of its sheet is saved
// so that the file opens again with the same texts.
TEST(WorkFile, EveryControlCharacterInEveryTextComesBack) {
    for (int code = 0; code < 0x20; ++code) {
        const char c = static_cast<char>(code);
        // Built from a std::string and a char because code 0 would end a C string: here it gives
        // three characters, with the zero in the middle.
        const std::string with = std::string("a") + c + "b";
        auto sheet = lesson::readSheet(sheetWithCharacter(c));
        // The streamed std::get is evaluated only when the assertion fails, which is exactly when
        // the variant holds the error.
        ASSERT_TRUE(std::holds_alternative<lesson::Sheet>(sheet))
            << code << ": " << std::get<lesson::SheetError>(sheet).text();
        Work work;
        work.name = with;
        work.sheetSource = with;
        work.lesson.emplace(std::get<lesson::Sheet>(std::move(sheet)));
        work.lesson->predictChoice(0, 1);
        work.lesson->setInput(0, with);
        work.lesson->setAnswer(0, with);
        // This answer consists of the character alone. For a tab or line break that is nothing but
        // white space, and reading must still give back what was stored.
        work.lesson->setAnswer(1, std::string(1, c));
        const std::string text = writeWork(work);
        const Work back = readBack(text);
        ASSERT_TRUE(back.lesson) << code;
        EXPECT_EQ(back.name, with) << code;
        EXPECT_EQ(back.sheetSource, with) << code;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(back.lesson->progress(k), work.lesson->progress(k)) << code;
        const lesson::Sheet& read = back.lesson->sheet();
        EXPECT_EQ(read.document, work.lesson->sheet().document) << code;
        const lesson::Task& task = read.tasks[0];
        const std::string end(1, c);
        // Both sheets compared above came through the same reader, so a character lost in both
        // would go unnoticed there. Comparing with the character itself closes that gap.
        for (const std::string& t :
             {read.title, read.description, task.title, task.text, task.prediction->question,
              task.prediction->choices[0], task.activity, task.input->label, task.input->unit,
              task.steps[0].text, task.steps[0].conditions[0].text, task.hints[0], task.explanation,
              task.question, read.tasks[1].prediction->unit})
            EXPECT_TRUE(t.ends_with(end)) << code << ": " << t;
        EXPECT_EQ(writeWork(back), text) << code;
    }
}

// A sheet that opens, however deep its notes, is kept in a work that opens
// again: the work's own levels around it do not count against the sheet.
TEST(WorkFile, TheDeepestSheetThatOpensIsKeptInAWork) {
    std::string sheetText = sheetWithCharacter('x');
    // The sheet is one level, its note the rest up to the limit.
    const int levels = json::MaxDepth - 1;
    // Position 1 is just behind the sheet's opening brace, hence the comma at the end. With two
    // levels the text would begin {"_notiz": [[1]], and go on with the format.
    sheetText.insert(1, "\"_notiz\": " + std::string(levels, '[') + "1" + std::string(levels, ']') + ", ");
    auto sheet = lesson::readSheet(sheetText);
    ASSERT_TRUE(std::holds_alternative<lesson::Sheet>(sheet)) << std::get<lesson::SheetError>(sheet).text();
    Work work;
    work.sheetSource = "tief.json";
    work.lesson.emplace(std::get<lesson::Sheet>(std::move(sheet)));
    const std::string text = writeWork(work);
    const Work back = readBack(text);
    ASSERT_TRUE(back.lesson);
    EXPECT_EQ(back.lesson->sheet().document, work.lesson->sheet().document);
}

// Mutations of valid files: every one is read or refused, none crashes, and
// whatever is read is written again unchanged. The class overview and the
// sheet's check read the same mutations.
TEST(WorkFileFuzz, MutatedFilesAreReadOrRefusedNeverCrash) {
    // The rounds take the seeds in turn, 1000 each. The third is a sheet, which readWork refuses
    // even unchanged; it is there for the sheet's reader and check.
    const std::string seeds[] = {writeWork(sampleWork()), writeWork(Work{}), builtinSheetText()};
    // Among the pieces are an escape cut short, half of a surrogate pair, a number too large for a
    // double, the first byte of a two-byte UTF-8 character without its second, and a byte that
    // never occurs in UTF-8.
    const std::string pieces[] = {"{",
                                  "}",
                                  "[",
                                  "]",
                                  ",",
                                  ":",
                                  "\"",
                                  "\\",
                                  "\\u",
                                  "\\ud800",
                                  "null",
                                  "true",
                                  "-",
                                  "1e999",
                                  "0",
                                  "\xC3",
                                  "\xFF",
                                  "\n",
                                  "\"version\": 2",
                                  "[[[[[[[[",
                                  "\"steps_done\": 1",
                                  "\"choice\": 1",
                                  "chi2nu",
                                  "\u00e4"};
    // With a fixed seed, and % in place of the library's distributions, every platform draws the
    // same numbers, so a failing round can be repeated.
    std::mt19937 random(20240518u);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[static_cast<std::size_t>(round) % std::size(seeds)];
        const int edits = 1 + static_cast<int>(random() % 4);
        // Cutting at position 0 leaves an empty text. The loop must then end, because the
        // remainder by its size would divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 6) {
            case 0: // flip a bit
                text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8)));
                break;
            case 1: // cut a piece out
                text.erase(at, 1 + random() % 40);
                break;
            case 2: // insert a JSON piece
                text.insert(at, pieces[random() % std::size(pieces)]);
                break;
            case 3: // repeat a piece
                // substr returns a copy, so the text is not inserted from its own buffer. Both
                // lengths are clipped at the end: repeating two characters at position 1 of "abc"
                // gives "abcbc".
                text.insert(at, text.substr(at, 1 + random() % 200));
                break;
            case 4: // cut the end off
                text.resize(at);
                break;
            default: // a digit for a digit
                // Looks from the drawn position onwards for the first digit. If there is none the
                // text stays as it is, and the new digit may equal the old one.
                for (std::size_t k = at; k < text.size(); ++k)
                    if (text[k] >= '0' && text[k] <= '9') {
                        text[k] = static_cast<char>('0' + random() % 10);
                        // Leaves the search loop, not the switch, so that only one digit is
                        // changed.
                        break;
                    }
            }
        }
        auto work = readWork(text);
        auto sheet = lesson::readSheet(text);
        work::ClassOverview overview;
        overview.add("f.wirbelbahn", text);
        // The overview was given one file and must count it exactly once, as a work or as refused.
        ASSERT_EQ(overview.works() + overview.refused().size(), 1u);
        if (!overview.refused().empty()) ASSERT_FALSE(overview.refused()[0].reason.empty());
        // The table's byte order mark and the text table below are required even when the only
        // file was refused.
        ASSERT_TRUE(work::classCsv(overview).starts_with("\xEF\xBB\xBF"));
        ASSERT_FALSE(work::classTable(overview).empty());
        const lesson::SheetCheck check = lesson::checkSheetText(text);
        ASSERT_FALSE(lesson::checkReport(check).empty());
        // The sheet check and the sheet reader must agree on whether a text is a sheet.
        ASSERT_EQ(check.error.has_value(), std::holds_alternative<lesson::SheetError>(sheet));
        if (auto* s = std::get_if<lesson::Sheet>(&sheet))
            ASSERT_EQ(lesson::answerKey(*s, ",").size(), s->tasks.size());
        if (auto* w = std::get_if<Work>(&work)) {
            ++accepted;
            const std::string written = writeWork(*w);
            auto again = readWork(written);
            ASSERT_TRUE(std::holds_alternative<Work>(again)) << std::get<WorkError>(again).message;
            // The mutated text itself is no measure, since an accepted one may differ in layout
            // from what the writer produces. From the first writing on, however, nothing may
            // change.
            ASSERT_EQ(writeWork(std::get<Work>(again)), written);
        } else {
            ++refused;
            ASSERT_FALSE(std::get<WorkError>(work).message.empty());
        }
        if (auto* error = std::get_if<lesson::SheetError>(&sheet)) ASSERT_FALSE(error->text().empty());
    }
    // Both kinds of outcome occurred, so the mutations reached the readers' checks.
    EXPECT_GT(accepted, 10);
    // The 1000 rounds that start from the sheet cannot reach this bound alone, so mutated works
    // must have been refused too.
    EXPECT_GT(refused, 1000);
}
