// SPDX-License-Identifier: GPL-2.0-or-later
// Task sheets without a window: the JSON reader, the conditions, the sheet
// format and its messages, a student's progress, and the built-in sheet's
// conditions against the model itself.
#include "physics/fit.h"
#include "lesson/json.h"
#include "physics/laws.h"
#include "lesson/lesson.h"
#include "lesson/quantities.h"
#include "lesson/tasksheet.h"
#include "lesson/classoverview.h"
#include "lesson/sheetcheck.h"
#include "lesson/suggestions.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace wb;
using namespace wb::lesson;

namespace {

// Tests the task sheet code from the text up. readSheet turns JSON into a Sheet or a SheetError; a
// Lesson joins the sheet with a student's progress; evaluateQuantities turns slider settings into
// named values, against which marks and check judge the open step. Within a Lesson the order
// counts: a prediction opens the activity, and values kept by a finished step or task feed later
// conditions. The tests share no mutable state. The later ones solve the built-in sheet with the
// physics model's own fits, then cover the documentation, the checks for teachers and the class
// overview.
std::string builtinSheetText() {
    return wb::testing::fileText(WIRBELBAHN_SOURCE_DIR "/assets/sheets/ngc3198.json");
}

Sheet builtinSheet() {
    auto read = readSheet(builtinSheetText());
    // ADD_FAILURE records the message and goes on, since the fatal assertions cannot be used in a
    // function that returns a value. The std::get after it then throws, which ends the calling
    // test with the reason already reported.
    if (auto* error = std::get_if<SheetError>(&read)) ADD_FAILURE() << error->text();
    return std::get<Sheet>(read);
}

// Same pattern as builtinSheet: the place and the message are recorded first, then std::get throws
// if there is no value to return.
json::Value parsed(std::string_view text) {
    auto result = json::parse(text);
    if (auto* error = std::get_if<json::ParseError>(&result))
        ADD_FAILURE() << error->at.line << ":" << error->at.column << " " << error->message;
    return std::get<json::Value>(result);
}

// A minimal valid sheet around one task's fields.
std::string sheetWithTask(const std::string& taskFields) {
    return R"({"format": "wirbelbahn-aufgabenblatt", "version": 1, "title": "T", "tasks": [
{"id": "a", "title": "A", "activity": "Tu etwas.", )" +
           taskFields + "}]}";
}

} // namespace

// --- JSON -----------------------------------------------------------------

TEST(Json, ReadsValuesWithTheirPlaces) {
    const json::Value v =
        parsed("{\n  \"a\": [1, -2.5e3, true, null],\n  \"b\": \"x\\u00e4\\ud83d\\ude00\"\n}");
    ASSERT_TRUE(v.isObject());
    const json::Value* a = v.find("a");
    ASSERT_TRUE(a && a->isArray());
    // Lines and columns count from 1. Two spaces, the quoted name, the colon and a space fill
    // columns 1 to 7 of the second line, so the bracket stands at 8, and after "1, " the second
    // item begins at 12.
    EXPECT_EQ(a->at().line, 2);
    EXPECT_EQ(a->at().column, 8);
    EXPECT_EQ(a->items()[1].asNumber(), -2500.0);
    EXPECT_EQ(a->items()[1].at().column, 12);
    EXPECT_TRUE(a->items()[2].asBool());
    EXPECT_TRUE(a->items()[3].isNull());
    EXPECT_EQ(v.find("b")->asString(), "x\xC3\xA4\xF0\x9F\x98\x80");
    // Columns count characters: the ä is one.
    const json::Value w = parsed("[\"ä\", 7]");
    // The bracket, the quoted letter, the comma and the space take six characters, so the 7 stands
    // at column 7. Counted in bytes of UTF-8 it would be 8.
    EXPECT_EQ(w.items()[1].at().column, 7);
}

TEST(Json, WritesWhatItReads) {
    const std::string text = "{\"n\": [0, 1.5, -3, 1e-300, 123456789012], \"s\": \"a\\\"b\\\\c\\n\\u0001ä\", "
                             "\"o\": {}, \"l\": [], \"t\": [true, false, null, {\"x\": 1}]}";
    const json::Value v = parsed(text);
    const std::string written = json::write(v);
    // Equality after a second reading shows that nothing is lost. The two searches below also fix
    // the written form: ä stays a letter, the control character stays an escape, and whole numbers
    // get no decimal point.
    EXPECT_EQ(parsed(written), v);
    EXPECT_NE(written.find("\"a\\\"b\\\\c\\n\\u0001ä\""), std::string::npos);
    EXPECT_NE(written.find("[0, 1.5, -3, 1e-300, 123456789012]"), std::string::npos);
}

// A text that must be refused and the place its error must name. Only a part of the message is
// compared, so the wording around it can change.
struct JsonErrorCase {
    const char* text;
    int line, column;
    const char* message; // a part of it
};

class JsonErrors : public ::testing::TestWithParam<JsonErrorCase> {};

TEST_P(JsonErrors, NameThePlaceAndTheProblem) {
    const JsonErrorCase& c = GetParam();
    auto result = json::parse(c.text);
    ASSERT_TRUE(std::holds_alternative<json::ParseError>(result)) << c.text;
    const auto& error = std::get<json::ParseError>(result);
    EXPECT_EQ(error.at.line, c.line) << error.message;
    EXPECT_EQ(error.at.column, c.column) << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
}

// The place is that of the offending character, not of its cause. In {"a": 1,} the comma stands at
// column 8, but the error names the brace at 9, where another field was due. A name used twice is
// reported at its second use, an unended string at its opening quote. The bytes ED A0 80 are a
// surrogate written in UTF-8, which that encoding forbids.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonErrors,
    ::testing::Values(
        JsonErrorCase{"", 1, 1, "leer"}, JsonErrorCase{"  \n ", 2, 2, "leer"},
        JsonErrorCase{"{\"a\": 1,}", 1, 9, "Komma zu viel"}, JsonErrorCase{"[1, 2,]", 1, 7, "Komma zu viel"},
        JsonErrorCase{"{\"a\" 1}", 1, 6, "Doppelpunkt"},
        JsonErrorCase{"{\"a\": 1, \"a\": 2}", 1, 10, "zweimal"},
        JsonErrorCase{"{\n\"a\": tru}", 2, 6, "Wert erwartet"},
        JsonErrorCase{"{\"a\": \"x\n\"}", 1, 9, "Zeilenende"},
        JsonErrorCase{"{\"a\": \"x", 1, 7, "nicht mit"}, JsonErrorCase{"[01]", 1, 2, "0"},
        JsonErrorCase{"[1.]", 1, 2, "Dezimalpunkt"}, JsonErrorCase{"[1e999]", 1, 2, "zu groß"},
        JsonErrorCase{"[1] x", 1, 5, "Ende der Daten"}, JsonErrorCase{"[\"\\x\"]", 1, 4, "Unbekannte Folge"},
        JsonErrorCase{"[\"\\ud800\"]", 1, 4, "Ersatzzeichen"}, JsonErrorCase{"[\"\xC3\x28\"]", 1, 3, "UTF-8"},
        JsonErrorCase{"[\"\xED\xA0\x80\"]", 1, 3, "UTF-8"}, JsonErrorCase{"\x89PNG\r\n", 1, 1, "kein UTF-8"},
        JsonErrorCase{"{\"a\": [1, 2", 1, 12, "endet"},
        // A missing comma is found where the value before it ends, not where the next one begins.
        JsonErrorCase{"{\"a\": 1\n\"b\": 2}", 1, 8, "fehlt ein Komma"},
        JsonErrorCase{"{\"a\": \"x\"   \"b\": 1}", 1, 10, "fehlt ein Komma"},
        JsonErrorCase{"{\"a\": {\"b\": 1}\n\n  \"c\": 2}", 1, 15, "fehlt ein Komma"},
        JsonErrorCase{"[1, 2\n3]", 1, 6, "fehlt ein Komma"},
        JsonErrorCase{"[\"x\",\n [1] {}]", 2, 5, "fehlt ein Komma"},
        // Where a list or an object that never ends began.
        JsonErrorCase{"{\n\"a\": [\n1", 3, 2, "begonnen in Zeile 2, Spalte 6"},
        JsonErrorCase{"{\"a\": 1,\n", 2, 1, "begonnen in Zeile 1, Spalte 1"}));

TEST(Json, DeepNestingIsRefusedNotRecursedInto) {
    // A parser that called itself for each of these brackets without a limit could exhaust the
    // stack, which would end the whole test program instead of failing one test.
    const std::string deep(100000, '[');
    auto result = json::parse(deep);
    ASSERT_TRUE(std::holds_alternative<json::ParseError>(result));
    EXPECT_NE(std::get<json::ParseError>(result).message.find("verschachtelt"), std::string::npos);
}

// MaxDepth levels of lists and objects read; one level more is refused.
TEST(Json, TheNestingLimitIsExact) {
    const auto lists = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // The innermost object is the bare {}, so the loop writes one wrapper less than there are
    // levels: objects(3) gives {"a": {"a": {}}}.
    const auto objects = [](int levels) {
        std::string text;
        for (int k = 1; k < levels; ++k)
            text += "{\"a\": ";
        return text + "{}" + std::string(levels - 1, '}');
    };
    // Lists at even depths and objects at odd ones, to show that both kinds count towards the same
    // limit. mixed(3) gives [{"a": []}].
    const auto mixed = [](int levels) {
        std::string text;
        for (int k = 0; k + 1 < levels; ++k)
            text += k % 2 ? "{\"a\": " : "[";
        text += (levels - 1) % 2 ? "{}" : "[]";
        // The test lowers k before the body runs, so the closing marks go from the innermost
        // wrapper, levels - 2, out to 0, the reverse of how they were opened.
        for (int k = levels - 1; k-- > 0;)
            text += k % 2 ? "}" : "]";
        return text;
    };
    // Each lambda has a type of its own, so they are wrapped in std::function to stand in one
    // list.
    for (const auto& make : {std::function<std::string(int)>(lists), std::function<std::string(int)>(objects),
                             std::function<std::string(int)>(mixed)}) {
        const std::string at = make(json::MaxDepth), beyond = make(json::MaxDepth + 1);
        EXPECT_TRUE(std::holds_alternative<json::Value>(json::parse(at))) << at;
        auto refused = json::parse(beyond);
        ASSERT_TRUE(std::holds_alternative<json::ParseError>(refused)) << beyond;
        EXPECT_NE(std::get<json::ParseError>(refused).message.find("verschachtelt"), std::string::npos);
        // So are the sheets that nest so deep, and the work files that nest
        // deeper than the two levels they hold a sheet in.
        auto sheet = readSheet(beyond);
        ASSERT_TRUE(std::holds_alternative<SheetError>(sheet));
        EXPECT_NE(std::get<SheetError>(sheet).message.find("verschachtelt"), std::string::npos);
        // The text is refused at both depths, because it is no work file in the first place. What
        // tells the limit is the reason given: at MaxDepth + 2 it must not be the nesting, at
        // MaxDepth + 3 it must be.
        auto work = work::readWork(make(json::MaxDepth + 2));
        ASSERT_TRUE(std::holds_alternative<work::WorkError>(work));
        EXPECT_EQ(std::get<work::WorkError>(work).message.find("verschachtelt"), std::string::npos);
        work = work::readWork(make(json::MaxDepth + 3));
        ASSERT_TRUE(std::holds_alternative<work::WorkError>(work));
        EXPECT_NE(std::get<work::WorkError>(work).message.find("verschachtelt"), std::string::npos);
    }
    // What the innermost level holds is no level of its own.
    std::string holding = std::string(json::MaxDepth, '[') + "1" + std::string(json::MaxDepth, ']');
    EXPECT_TRUE(std::holds_alternative<json::Value>(json::parse(holding))) << holding;
    // Each of the MaxDepth - 1 wrappers is six characters long, so this offset is where the
    // innermost {} begins, and its two characters give way to an object with a field in it.
    holding =
        objects(json::MaxDepth).replace(static_cast<std::size_t>(json::MaxDepth - 1) * 6, 2, "{\"x\": 1}");
    EXPECT_TRUE(std::holds_alternative<json::Value>(json::parse(holding))) << holding;
}

TEST(Json, TinyNumbersBecomeZeroAndAByteOrderMarkIsSkipped) {
    // 1e-400 is smaller than a double can hold and is read as 0, while the opposite case, 1e999,
    // is among the errors above. Losing a tiny value is accepted, losing a huge one is not.
    EXPECT_EQ(parsed("[1e-400, 0.0000e-999]").items()[0].asNumber(), 0.0);
    EXPECT_EQ(parsed("\xEF\xBB\xBF{\"a\": 1}").find("a")->asNumber(), 1.0);
}

// --- Conditions -------------------------------------------------------------

namespace {

// The names the conditions of these tests may use, each with its type, which lets the parser
// refuse a wrong comparison before any value exists. For another name why is left empty, so the
// parser has to word the message itself.
Expression::Resolver testNames() {
    return [](const std::string& name, std::string& why) -> std::optional<Type> {
        if (name == "x" || name == "y" || name == "t.x") return Type::Number;
        if (name == "law") return Type::Text;
        if (name == "mond") return Type::Bool;
        why.clear();
        return std::nullopt;
    };
}

Expression expression(const std::string& text) {
    auto result = Expression::parse(text, testNames());
    if (auto* error = std::get_if<ExpressionError>(&result))
        ADD_FAILURE() << text << ": " << error->offset << " " << error->message;
    return std::get<Expression>(std::move(result));
}

// A name without an entry gets an empty Value, which means unknown. The tests leave names out of
// the map on purpose to get there.
Value evaluate(const std::string& text, const Values& values) {
    return expression(text).evaluate([&](const std::string& name) {
        const auto it = values.find(name);
        return it == values.end() ? Value{} : it->second;
    });
}

} // namespace

TEST(Conditions, EvaluateArithmeticComparisonsAndLogic) {
    const Values v{{"x", 2.0}, {"y", -3.5}, {"law", std::string("nfw")}, {"mond", true}, {"t.x", 10.0}};
    // With x = 2 the row 10 - x - 3 gives 8 - 3 = 5 from left to right; grouped from the right it
    // would give 11. Likewise 16 / x / 2 is 4 and not 16, and x + 3 * x - 4 / x is 2 + 6 - 2 = 6
    // only if products go before sums. The signs &&, || and ! and the German words must mean the
    // same as and, or and not.
    const struct {
        const char* text;
        bool result;
    } rows[] = {
        {"x <= 2", true},
        {"x < 2", false},
        {"-y == 3.5", true},
        {"abs(y) >= 3.5 and x > 1", true},
        {"x * 2 + 1 == 5", true},
        {"(x + 1) * 2 == 6", true},
        {"x / 4 == 0.5", true},
        {"max(x, y, 7) == 7 && min(x, y) == y", true},
        {"round(2.6) == 3", true},
        {"law == \"nfw\" or law == 'isothermal'", true},
        {"law != 'nfw'", false},
        {"mond", true},
        {"not mond || nicht mond", false},
        {"!(x > 1) oder mond und x == 2", true},
        {"abs(t.x - x) >= 0.3 * t.x", true},
        {"mond == true", true},
        {"1.5e1 == 15", true},
        {"10 - x - 3 == 5 and 16 / x / 2 == 4", true}, // left to right
        {"x + 3 * x - 4 / x == 6", true},              // products before sums
        // Each ordering at equality: only the ones with "=" hold.
        {"x > 2", false},
        {"x >= 2", true},
        {"2 < x", false},
        {"2 <= x", true},
        {"x < 2.0000001 and x > 1.9999999", true},
    };
    for (const auto& row : rows) {
        const Value result = evaluate(row.text, v);
        // Checked first, since std::get throws when the result is unknown or a number, and the row
        // at fault would not be named.
        ASSERT_TRUE(std::holds_alternative<bool>(result)) << row.text;
        EXPECT_EQ(std::get<bool>(result), row.result) << row.text;
    }
}

TEST(Conditions, UnknownValuesLeaveTheResultUnknownUnlessOneSideDecides) {
    // y and law have no value here. The logic has three states: an unknown side leaves "and" and
    // "or" unknown unless the other side settles them.
    const Values v{{"x", 2.0}, {"mond", false}};
    EXPECT_FALSE(isKnown(evaluate("y <= 1", v)));
    EXPECT_FALSE(isKnown(evaluate("x / (x - 2) > 0", v))); // no result of a division by zero
    EXPECT_FALSE(isKnown(evaluate("y <= 1 and x == 2", v)));
    // x == 3 is false, so the "and" is false whatever y is. In the next line x == 2 is true, so
    // the "or" is true just the same.
    EXPECT_EQ(std::get<bool>(evaluate("y <= 1 and x == 3", v)), false);
    EXPECT_EQ(std::get<bool>(evaluate("y <= 1 or x == 2", v)), true);
    EXPECT_FALSE(isKnown(evaluate("law == 'nfw'", v)));
    // A value of the wrong type, as from a damaged file, is unknown.
    EXPECT_FALSE(isKnown(evaluate("x == 2", Values{{"x", std::string("2")}})));
    // holds() has to answer yes or no, and there unknown counts as not met. A condition is thus
    // not fulfilled by a value that is missing.
    EXPECT_FALSE(expression("y <= 1").holds([](const std::string&) { return Value{}; }));
}

// The offset counts from 0, while the message a teacher reads counts characters from 1: offset 0
// here is "Zeichen 1" in the sheet errors below.
struct ConditionErrorCase {
    const char* text;
    std::size_t offset;
    const char* message;
};

class ConditionErrors : public ::testing::TestWithParam<ConditionErrorCase> {};

TEST_P(ConditionErrors, AreFoundWhenTheSheetIsRead) {
    const ConditionErrorCase& c = GetParam();
    auto result = Expression::parse(c.text, testNames());
    ASSERT_TRUE(std::holds_alternative<ExpressionError>(result)) << c.text;
    const auto& error = std::get<ExpressionError>(result);
    EXPECT_EQ(error.offset, c.offset) << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
}

// The offset points at what has to change. In "x <= 1,5" the comma is at 6, in "x < y < 3" the
// second sign is at 6, and in "x > 1 and 2" the number that is no truth value is at 10. For "x <"
// it is 3, just past the end, since something is missing there. A bracket left open is reported
// where it was opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionErrors,
    ::testing::Values(
        ConditionErrorCase{"chi2 <= 1", 0, "gibt es nicht"}, ConditionErrorCase{"x <= 1,5", 6, "Punkt"},
        ConditionErrorCase{"x = 1", 2, "=="}, ConditionErrorCase{"x + 1", 0, "wahr oder falsch"},
        ConditionErrorCase{"law <= 1", 0, "Zahl"}, ConditionErrorCase{"law == 1", 0, "vergleicht"},
        ConditionErrorCase{"x < y < 3", 6, "verketten"}, ConditionErrorCase{"(x < 1", 0, "schließende"},
        ConditionErrorCase{"x < 1)", 5, "keine öffnende"}, ConditionErrorCase{"x <", 3, "zu früh"},
        ConditionErrorCase{"abs(x, y) > 1", 0, "genau einen"},
        ConditionErrorCase{"sqrt(x) > 1", 0, "Funktion"},
        ConditionErrorCase{"x > 1 and 2", 10, "wahr oder falsch"},
        ConditionErrorCase{"law == \"nfw", 7, "nicht geschlossen"}, ConditionErrorCase{"x ≤ 1", 2, "„≤“"},
        ConditionErrorCase{"x > 1e", 4, "Buchstabe"},
        ConditionErrorCase{"x..y > 1", 0, "kein gültiger Name"}));

TEST(Conditions, DeepOrLongExpressionsAreRefusedWithoutHarm) {
    // Brackets and leading minus signs both nest one level per character, so each of these texts
    // would cost a deep recursion if it were accepted.
    EXPECT_TRUE(std::holds_alternative<ExpressionError>(
        Expression::parse(std::string(1000, '(') + "x > 1" + std::string(1000, ')'), testNames())));
    EXPECT_TRUE(std::holds_alternative<ExpressionError>(
        Expression::parse(std::string(3000, '-') + "x > 1", testNames())));
    // A long flat chain within the length limit is fine.
    std::string chain = "x";
    // Grows by four characters a turn and stops at 1901. The sum is long but does not nest, so it
    // must not run into the depth limit; with x = 1 it adds up to 476.
    while (chain.size() < 1900)
        chain += " + x";
    EXPECT_EQ(std::get<bool>(evaluate(chain + " > 0", Values{{"x", 1.0}})), true);
}

// --- The sheet format -------------------------------------------------------

TEST(SheetFormat, TheBuiltInSheetReads) {
    const Sheet sheet = builtinSheet();
    EXPECT_EQ(sheet.title, "Dunkle Materie in NGC 3198");
    // Fatal, because the loop and the lines after it index the tasks.
    ASSERT_EQ(sheet.tasks.size(), 7u);
    // The order matters beyond this test: the tests of the built-in sheet address its tasks by
    // index, for example 3 for "entartung" and 6 for "mond".
    const char* const ids[] = {"scheibe", "halo", "anteil", "entartung", "maxscheibe", "nfw", "mond"};
    for (std::size_t k = 0; k < 7; ++k) {
        const Task& task = sheet.tasks[k];
        EXPECT_EQ(task.id, ids[k]);
        EXPECT_TRUE(task.prediction) << task.id; // predict, play, explain
        EXPECT_FALSE(task.explanation.empty()) << task.id;
        EXPECT_FALSE(task.question.empty()) << task.id;
        EXPECT_FALSE(task.hints.empty()) << task.id;
    }
    EXPECT_TRUE(sheet.tasks[2].prediction->numeric());
    EXPECT_EQ(sheet.tasks[3].steps.size(), 2u);
}

// field is the path as the format writes it, with indices from 0; place is the same spot in words,
// counted from 1. Both are empty for an error of the JSON syntax, which belongs to no field.
struct SheetErrorCase {
    const char* name;
    std::string text;
    int line;
    const char* field;
    const char* message;
    const char* place; // the field as a teacher counts
};

class SheetErrors : public ::testing::TestWithParam<SheetErrorCase> {};

TEST_P(SheetErrors, NameTheLineTheFieldAndTheProblem) {
    const SheetErrorCase& c = GetParam();
    auto result = readSheet(c.text);
    ASSERT_TRUE(std::holds_alternative<SheetError>(result)) << c.name;
    const SheetError& error = std::get<SheetError>(result);
    EXPECT_EQ(error.at.line, c.line) << error.text();
    EXPECT_EQ(error.field, c.field) << error.text();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.text();
    EXPECT_NE(error.text().find("Zeile " + std::to_string(c.line)), std::string::npos) << error.text();
    // The place in words, never as the path of the format.
    const std::string tail = std::string(c.place).empty()
                                 ? ": " + error.message
                                 : ", " + std::string(c.place) + ": " + error.message;
    // The text has to end on the message. Without a place the colon follows at once; with one the
    // place comes between, as in ", Aufgabe 1, Feld „hint“: ".
    EXPECT_TRUE(error.text().ends_with(tail)) << error.text();
    EXPECT_EQ(error.text().find("tasks["), std::string::npos) << error.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetErrors,
    ::testing::Values(
        SheetErrorCase{"syntax", "{\n\"format\": \"wirbelbahn-aufgabenblatt\",\n\"version\": 1,,\n}", 3, "",
                       "Feldname", ""},
        SheetErrorCase{"foreign", "{\"name\": \"x\"}", 1, "format", "kein Wirbelbahn-Aufgabenblatt",
                       "Feld „format“"},
        SheetErrorCase{"newer", "{\"format\": \"wirbelbahn-aufgabenblatt\",\n \"version\": 2, \"neu\": 1}", 2,
                       "version", "neuere Version", "Feld „version“"},
        SheetErrorCase{
            "no tasks",
            "{\"format\": \"wirbelbahn-aufgabenblatt\", \"version\": 1, \"title\": \"T\",\n\"tasks\": []}", 2,
            "tasks", "mindestens 1", "Feld „tasks“"},
        SheetErrorCase{
            "missing title",
            "{\"format\": \"wirbelbahn-aufgabenblatt\", \"version\": 1, \"title\": \"T\", \"tasks\": [\n"
            "{\"id\": \"a\", \"activity\": \"x\", \"conditions\": [\"mond\"]}]}",
            2, "tasks[0].title", "Pflichtfeld", "Aufgabe 1, Feld „title“"},
        SheetErrorCase{"typo in a key", sheetWithTask("\"conditions\": [\"chi2nu < 1\"],\n \"hint\": []"), 3,
                       "tasks[0].hint", "Meinten Sie „hints“?", "Aufgabe 1, Feld „hint“"},
        SheetErrorCase{"unknown quantity", sheetWithTask("\n\n\"conditions\": [\"chi2 < 1\"]"), 4,
                       "tasks[0].conditions[0]", "Größe „chi2“ gibt es nicht. Meinten Sie „chi2nu“?",
                       "Aufgabe 1, Bedingung 1"},
        SheetErrorCase{"comma in a number", sheetWithTask("\"conditions\": [{\"check\": \"chi2nu <= 1,5\"}]"),
                       2, "tasks[0].conditions[0].check", "Zeichen 12",
                       "Aufgabe 1, Bedingung 1, Feld „check“"},
        SheetErrorCase{"text where a number belongs", sheetWithTask("\"conditions\": [\"law < 1\"]"), 2,
                       "tasks[0].conditions[0]", "braucht eine Zahl", "Aufgabe 1, Bedingung 1"},
        SheetErrorCase{"no conditions", sheetWithTask("\"hints\": [\"x\"]"), 2, "tasks[0]", "entweder",
                       "Aufgabe 1"},
        SheetErrorCase{"prediction without a kind",
                       sheetWithTask("\"prediction\": {\"question\": \"?\"}, \"conditions\": [\"mond\"]"), 2,
                       "tasks[0].prediction", "choices", "Aufgabe 1, Vorhersage"},
        SheetErrorCase{
            "one choice",
            sheetWithTask(
                "\"prediction\": {\"question\": \"?\", \"choices\": [\"a\"]}, \"conditions\": [\"mond\"]"),
            2, "tasks[0].prediction.choices", "mindestens 2", "Aufgabe 1, Vorhersage, Feld „choices“"},
        SheetErrorCase{"prediction without prediction", sheetWithTask("\"conditions\": [\"prediction > 1\"]"),
                       2, "tasks[0].conditions[0]", "keine Vorhersage", "Aufgabe 1, Bedingung 1"},
        SheetErrorCase{
            "min above max",
            sheetWithTask("\"prediction\": {\"question\": \"?\", \"number\": {\"min\": 5, \"max\": 1}}, "
                          "\"conditions\": [\"mond\"]"),
            2, "tasks[0].prediction.number.min", "größer", "Aufgabe 1, Vorhersage, Feld „number.min“"},
        SheetErrorCase{
            "bad id",
            "{\"format\": \"wirbelbahn-aufgabenblatt\", \"version\": 1, \"title\": \"T\", \"tasks\": [\n"
            "{\"id\": \"1a\", \"title\": \"A\", \"activity\": \"x\", \"conditions\": [\"mond\"]}]}",
            2, "tasks[0].id", "kein gültiger Name", "Aufgabe 1, Feld „id“"},
        SheetErrorCase{
            "empty activity",
            "{\"format\": \"wirbelbahn-aufgabenblatt\", \"version\": 1, \"title\": \"T\", \"tasks\": [\n"
            "{\"id\": \"a\", \"title\": \"A\",\n \"activity\": \" \", \"conditions\": [\"mond\"]}]}",
            3, "tasks[0].activity", "leer", "Aufgabe 1, Feld „activity“"},
        // A value of the wrong type says what was expected, and how to write it.
        SheetErrorCase{"a number in quotes",
                       "{\"format\": \"wirbelbahn-aufgabenblatt\",\n\"version\": \"1\"}", 2, "version",
                       "Das Feld „version“ erwartet eine Zahl, hier steht aber ein Text in Anführungszeichen "
                       "(Zahlen ohne Anführungszeichen schreiben: 1).",
                       "Feld „version“"},
        SheetErrorCase{"a switch in quotes",
                       sheetWithTask("\"conditions\": [\"mond\"],\n\"confirm\": \"true\""), 3,
                       "tasks[0].confirm",
                       "erwartet ein Wahrheitswert (true oder false), hier steht aber ein Text "
                       "in Anführungszeichen (ohne Anführungszeichen schreiben: true)",
                       "Aufgabe 1, Feld „confirm“"},
        SheetErrorCase{"a title as a number", sheetWithTask("\"conditions\": [\"mond\"],\n\"hints\": [12]"),
                       3, "tasks[0].hints[0]",
                       "Hier wird ein Text in Anführungszeichen erwartet, hier steht aber eine Zahl "
                       "(Texte stehen in Anführungszeichen).",
                       "Aufgabe 1, Tipp 1"},
        // Misspelt names get the nearest known ones.
        SheetErrorCase{
            "a quantity half in German", sheetWithTask("\n\"conditions\": [\"gas_anteil > 5\"]"), 3,
            "tasks[0].conditions[0]",
            "Bei Zeichen 1 von „gas_anteil > 5“: Eine Größe „gas_anteil“ gibt es nicht. Meinten Sie "
            "„gas_share“?",
            "Aufgabe 1, Bedingung 1"},
        SheetErrorCase{
            "a misspelt task",
            "{\"format\": \"wirbelbahn-aufgabenblatt\", \"version\": 1, \"title\": \"T\", \"tasks\": [\n"
            "{\"id\": \"ohnehalo\", \"title\": \"A\", \"activity\": \"x\", \"conditions\": [\"mond\"]},\n"
            "{\"id\": \"b\", \"title\": \"B\", \"activity\": \"x\", \"steps\": [{\"conditions\": "
            "[\"gas\"]},\n"
            "{\"conditions\": [\"mond\", \"ohnhalo.chi2nu > 1\"]}]}]}",
            4, "tasks[1].steps[1].conditions[1]", "Meinten Sie „ohnehalo“?",
            "Aufgabe 2, Schritt 2, Bedingung 2"},
        SheetErrorCase{"a misspelt function", sheetWithTask("\"conditions\": [\"Abs(chi2nu) < 2\"]"), 2,
                       "tasks[0].conditions[0]", "Eine Funktion „Abs“ gibt es nicht. Meinten Sie „abs“?",
                       "Aufgabe 1, Bedingung 1"},
        SheetErrorCase{"a misspelt tool",
                       sheetWithTask("\"conditions\": [\"mond\"], \"disable\": [\"fit\",\n\"examles\"]"), 3,
                       "tasks[0].disable[1]",
                       "„examles“ lässt sich nicht ausschalten. Meinten Sie „examples“?",
                       "Aufgabe 1, Feld „disable“, Eintrag 2"},
        SheetErrorCase{
            "a slider beyond its range",
            sheetWithTask("\"conditions\": [\"mond\"],\n\"solution\": {\"sliders\": [143, 44, -380, 2600]}"),
            3, "tasks[0].solution.sliders[3]", "zwischen -600 und 2500",
            "Aufgabe 1, Musterlösung, Feld „sliders“, Eintrag 4"},
        SheetErrorCase{"a law's beginning",
                       sheetWithTask("\"conditions\": [\"mond\"],\n\"solution\": {\"sliders\": [143, 44, "
                                     "-380, 180], \"law\": \"iso\"}"),
                       3, "tasks[0].solution.law", "Meinten Sie „isothermal“?",
                       "Aufgabe 1, Musterlösung, Feld „law“"},
        SheetErrorCase{"an input nobody types",
                       sheetWithTask("\"conditions\": [\"mond\"],\n\"solution\": {\"sliders\": [143, 44, "
                                     "-380, 180], \"input\": 3}"),
                       3, "tasks[0].solution.input", "keine Eingabe",
                       "Aufgabe 1, Musterlösung, Feld „input“"},
        SheetErrorCase{"a missing comma",
                       "{\"format\": \"wirbelbahn-aufgabenblatt\",\n\"version\": 1\n\"title\": \"T\"}", 2, "",
                       "Nach diesem Wert fehlt ein Komma", ""}));

// A condition without a text of its own is shown in German words, never as
// the code the teacher wrote.
TEST(SheetFormat, ConditionsWithoutATextAreReadInWords) {
    // The words put the quantity first even where the condition does not: "2 <= rms" turns into at
    // least 2 km/s. Numbers get a decimal comma and the unit of the quantity they are compared
    // with, abs becomes a pair of bars, and an "or" inside an "and" keeps its brackets, without
    // which the sentence would mean something else.
    const std::pair<const char*, const char*> cases[] = {
        {"chi2nu <= 1.5", "χ²/ν höchstens 1,5"},
        {"law == \"isothermal\"", "Halo: isotherme Gaskugel"},
        {"law != \"nfw\"", "Halo: nicht Dichtefunktion nach Navarro-Frenk-White"},
        {"mond", "der MOND-Vergleich ist eingeschaltet"},
        {"not gas", "das Gas (HI) ist nicht einbezogen"},
        {"2 <= rms", "mittlere Abweichung mindestens 2 km/s"},
        {"halo_density > 0 and chi2nu < 4",
         "Anfangsdichte des Halos größer als 0 kg/m³ und χ²/ν kleiner als 4"},
        {"abs(input - halo_share) <= 2", "|deine Eingabe − Anteil der Dunklen Materie| höchstens 2 %"},
        {"(mond or gas) and diagram == \"mass\"",
         "(der MOND-Vergleich ist eingeschaltet oder das Gas (HI) ist einbezogen) und Diagramm: Massen "
         "(kumulativ)"},
        {"(slider1 + 10) * 2 > slider3",
         "(Schieber der Scheibendichte + 10) · 2 größer als Schieber der Halodichte"},
        {"a.halo_share >= 50", "Anteil der Dunklen Materie aus Aufgabe 1 mindestens 50 %"},
    };
    for (const auto& [check, words] : cases) {
        // The condition goes into the second task, so that it can name a value of the first one,
        // and that task has an input field, so that "input" exists and has a unit. json::write
        // adds the quotes and escapes, which the checks with quotation marks in them need.
        const std::string text =
            R"({"format": "wirbelbahn-aufgabenblatt", "version": 1, "title": "T", "tasks": [
{"id": "a", "title": "A", "activity": "x", "conditions": ["mond"]},
{"id": "b", "title": "B", "activity": "y", "input": {"label": "Anteil", "unit": "%"},
 "conditions": [)" + json::write(json::Value::string(check)) + R"(]}]})";
        auto read = readSheet(text);
        // What follows << is evaluated only when the assertion fails, so taking the SheetError out
        // of a sheet that was read does not throw.
        ASSERT_TRUE(std::holds_alternative<Sheet>(read)) << check << ": " << std::get<SheetError>(read).text();
        // A task that gives its conditions directly is held as a task with one step, hence
        // steps[0].
        EXPECT_EQ(std::get<Sheet>(read).tasks[1].steps[0].conditions[0].text, words) << check;
    }
    // A text of the teacher's own stands as written.
    const Sheet sheet = builtinSheet();
    EXPECT_EQ(sheet.tasks[0].steps[0].conditions[0].text, "Der Halo ist ausgeschaltet (Anfangsdichte 0).");
}

TEST(SheetFormat, LaterTasksAndEarlierStepsAreTheOnlyValuesAConditionReads) {
    // Gives the message of a sheet built around these tasks, or an empty string if it reads.
    // Comparing with "" below therefore means that the sheet is accepted.
    const auto error = [](const std::string& tasks) {
        auto result =
            readSheet(R"({"format": "wirbelbahn-aufgabenblatt", "version": 1, "title": "T", "tasks": [)" +
                      tasks + "]}");
        return std::holds_alternative<SheetError>(result) ? std::get<SheetError>(result).message
                                                          : std::string();
    };
    // The second step reads a value kept from the first, which is allowed because steps are done
    // in order. The cases below change one thing each: a later task, a later step, the task's own
    // final values, a prediction that was not asked for, an id used twice.
    const std::string first =
        R"({"id": "a", "title": "A", "activity": "x", "input": {"label": "L"},
            "steps": [{"id": "s1", "conditions": ["mond"]}, {"id": "s2", "conditions": ["a.s1.chi2nu > 0"]}]})";
    EXPECT_EQ(error(first), "");
    EXPECT_EQ(error(first + R"(, {"id": "b", "title": "B", "activity": "x",
        "conditions": ["a.chi2nu > 0 and a.input > 0 and a.s2.rms > 0"]})"),
              "");
    EXPECT_NE(error(R"({"id": "a", "title": "A", "activity": "x", "conditions": ["b.chi2nu > 0"]},
                     {"id": "b", "title": "B", "activity": "x", "conditions": ["mond"]})")
                  .find("frühere Aufgabe „b“"),
              std::string::npos);
    EXPECT_NE(error(R"({"id": "a", "title": "A", "activity": "x",
            "steps": [{"id": "s1", "conditions": ["a.s2.chi2nu > 0"]}, {"id": "s2", "conditions": ["mond"]}]})")
                  .find("früheren Schritt „s2“"),
              std::string::npos);
    // The values of a task are fixed when it is done, so its own conditions cannot ask for them;
    // the values of its earlier steps can be read, as above.
    EXPECT_NE(error(R"({"id": "a", "title": "A", "activity": "x", "conditions": ["a.chi2nu > 0"]})")
                  .find("erst fest"),
              std::string::npos);
    EXPECT_NE(
        error(first + R"(, {"id": "b", "title": "B", "activity": "x", "conditions": ["a.prediction > 0"]})")
            .find("keinen Wert „prediction“"),
        std::string::npos);
    EXPECT_NE(error(first + R"(, {"id": "a", "title": "B", "activity": "x", "conditions": ["mond"]})")
                  .find("schon eine frühere"),
              std::string::npos);
}

TEST(SheetFormat, NumbersAsStudentsTypeThem) {
    EXPECT_EQ(parseNumber("79"), 79.0);
    EXPECT_EQ(parseNumber(" 79,5 "), 79.5);
    EXPECT_EQ(parseNumber("79.5"), 79.5);
    // This is the typographic minus sign and not the hyphen. The program prints it itself in its
    // texts, so a student may copy it from there.
    EXPECT_EQ(parseNumber("−3"), -3.0);
    EXPECT_EQ(parseNumber("1e2"), 100.0);
    // A unit after the number, two separators and an overflow are refused instead of read in part.
    // "nan" and "inf" are refused too, though the C library's number functions accept them.
    for (const char* bad : {"", "80 %", "1,2,3", "1.2,3", "abc", "--1", "1e999", "nan", "inf"})
        EXPECT_FALSE(parseNumber(bad)) << bad;
    EXPECT_EQ(formatNumber(79.5, ","), "79,5");
    // Six significant digits are kept, and a negative zero in the next line loses its sign.
    EXPECT_EQ(formatNumber(1.0 / 3.0, ","), "0,333333");
    EXPECT_EQ(formatNumber(-0.0, ","), "0");
}

// --- A student's progress ---------------------------------------------------

namespace {

// Two small tasks that use most of what a Lesson can do. Step s1 wants slider 1 above 100; the
// second step wants it below the value kept from s1 and an input within 2 of the prediction. The
// question at the end means that the task needs an answer as well. Task b reads a.slider1, which
// exists once a is done, and needs the second choice.
Sheet twoTaskSheet() {
    auto result =
        readSheet(R"({"format": "wirbelbahn-aufgabenblatt", "version": 1, "title": "Zwei", "tasks": [
      {"id": "a", "title": "Erste", "activity": "x",
       "prediction": {"question": "Wie viel?", "number": {"unit": "%", "min": 0, "max": 100}},
       "input": {"label": "Wert", "unit": "%"},
       "steps": [{"id": "s1", "text": "Eins", "conditions": [{"check": "slider1 > 100", "text": "groß"}]},
                 {"conditions": ["slider1 < a.s1.slider1", "abs(input - prediction) <= 2"]}],
       "hints": ["H1", "H2"], "question": "Warum?"},
      {"id": "b", "title": "Zweite", "activity": "y",
       "prediction": {"question": "?", "choices": ["ja", "nein"]},
       "conditions": ["a.slider1 < slider1", "prediction == 2"]}]})");
    return std::get<Sheet>(std::move(result));
}

// Only slider 1 varies; the halo law and the switches stay at the defaults of Settings. The
// conditions in these tests hang on the disk slider alone, so the model's fit does not matter.
Values at(int slider1) {
    Settings settings;
    settings.positions = {slider1, 44, -380, 180};
    return evaluateQuantities(settings);
}

} // namespace

TEST(Progress, PredictionFirstThenStepsKeptValuesHintsAndTheAnswer) {
    Lesson lesson(twoTaskSheet());
    // Nothing happens before the prediction.
    EXPECT_FALSE(lesson.activityOpen(0));
    // Slider 1 at 150 would meet the first step, yet the check does nothing before there is a
    // prediction and does not count as a failure. The last argument tells a press of "Prüfen" from
    // a live check made while the sliders move.
    EXPECT_EQ(lesson.check(0, at(150), true).stepsCompleted, 0);
    EXPECT_EQ(lesson.progress(0).failedAttempts, 0);
    // predictNumber returns a message when it refuses and nothing when it accepts, so EXPECT_FALSE
    // stands for success. predictChoice works the other way round and returns true when the choice
    // is taken.
    EXPECT_EQ(lesson.predictNumber(0, 120).value_or(""), "Bitte eine Zahl von 0 bis 100 eingeben.");
    EXPECT_FALSE(lesson.predictNumber(0, 50));
    EXPECT_TRUE(lesson.predictNumber(0, 60)); // once only
    EXPECT_TRUE(lesson.activityOpen(0));

    // A failed attempt shows one hint more, up to all of them.
    EXPECT_TRUE(lesson.check(0, at(90), true).failedAttempt);
    EXPECT_FALSE(lesson.check(0, at(90), false).failedAttempt); // a live check is no attempt
    EXPECT_EQ(lesson.hintsShown(0), 1);
    // With this and the next press there are three failures, but the task has two hints, so the
    // count of hints stops at 2.
    lesson.check(0, at(90), true);
    lesson.check(0, at(90), true);
    EXPECT_EQ(lesson.hintsShown(0), 2);

    // Step one holds and keeps its values; step two needs a smaller disk
    // and an input within 2 of the prediction.
    EXPECT_EQ(lesson.marks(0, at(150)), std::vector<Mark>{Mark::Met});
    const CheckResult first = lesson.check(0, at(150), false);
    EXPECT_EQ(first.stepsCompleted, 1);
    EXPECT_FALSE(first.taskCompleted);
    // The key is made of the task's id, the step's id and the quantity. The value is the one at
    // the moment the step was completed; later conditions read it from here.
    EXPECT_EQ(std::get<double>(lesson.kept().at("a.s1.slider1")), 150.0);
    EXPECT_EQ(lesson.shownStep(0), 1);
    // 120 is below the 150 that s1 kept, so the first condition is met. The second depends on an
    // input nobody has typed yet and is unknown, which is not the same as not met.
    EXPECT_EQ(lesson.marks(0, at(120)), (std::vector<Mark>{Mark::Met, Mark::Unknown}));
    lesson.setInput(0, "49");
    EXPECT_EQ(lesson.marks(0, at(160)), (std::vector<Mark>{Mark::NotMet, Mark::Met}));
    // 47.9 is 2.1 below the prediction of 50 and just outside; the 48.5 tried next is 1.5 below
    // and inside. The comma is read as a decimal comma.
    lesson.setInput(0, "47,9");
    EXPECT_FALSE(lesson.check(0, at(120), false).taskCompleted);
    lesson.setInput(0, "48,5");
    const CheckResult second = lesson.check(0, at(120), false);
    EXPECT_TRUE(second.taskCompleted);
    EXPECT_TRUE(lesson.conditionsMet(0));
    // Meeting the conditions and being done are separate states: a task with a question waits for
    // a written answer too.
    EXPECT_FALSE(lesson.done(0)); // the "why" is still open
    // On completion the values are kept again under the task's id alone: a.slider1 is the 120 of
    // the last step, while a.s1.slider1 stays at 150.
    EXPECT_EQ(std::get<double>(lesson.kept().at("a.slider1")), 120.0);
    EXPECT_EQ(std::get<double>(lesson.kept().at("a.input")), 48.5);
    EXPECT_EQ(std::get<double>(lesson.kept().at("a.prediction")), 50.0);
    // Met is met: later moves change nothing.
    EXPECT_EQ(lesson.check(0, at(10), true).stepsCompleted, 0);
    // The press at 10 on the finished task adds no failure; these are the three from the
    // beginning.
    EXPECT_EQ(lesson.progress(0).failedAttempts, 3);
    // An answer of blanks and line breaks alone counts as none.
    lesson.setAnswer(0, "  \n");
    EXPECT_FALSE(lesson.done(0));
    lesson.setAnswer(0, "Weil.");
    EXPECT_TRUE(lesson.done(0));

    // The second task reads the first one's kept values.
    EXPECT_FALSE(lesson.predictChoice(1, 3));
    EXPECT_TRUE(lesson.predictChoice(1, 2));
    // Compared with the 120 kept from the first task, 110 is not larger and fails, 130 in the next
    // line is and holds. This task has no question, so it is done as soon as its conditions are
    // met.
    EXPECT_FALSE(lesson.check(1, at(110), false).taskCompleted);
    EXPECT_TRUE(lesson.check(1, at(130), false).taskCompleted);
    EXPECT_TRUE(lesson.done(1));
}

TEST(Progress, TheReportListsPredictionsWhatWasCheckedAndTheAnswers) {
    Lesson lesson(twoTaskSheet());
    lesson.predictNumber(0, 12.5);
    lesson.check(0, at(150), false);
    // The live check before has completed s1 at 150. This press judges the second step, which asks
    // for less than that 150 and for an input, so it fails once and releases one hint; the report
    // below shows both counts.
    lesson.check(0, at(150), true);
    lesson.setInput(0, "13");
    lesson.setAnswer(0, "Erste Zeile\nzweite Zeile");
    // The argument is the decimal separator of the report. The result has one section for the
    // whole sheet and then one per task, hence three for two tasks.
    const std::vector<ReportSection> report = lesson.reportSections(",");
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0].title, "Aufgabenblatt „Zwei“");
    EXPECT_EQ(report[0].lines, std::vector<std::string>{"0 von 2 Aufgaben erledigt."});
    EXPECT_EQ(report[1].title, "Aufgabe 1: Erste – begonnen");
    const std::vector<std::string> first{
        "Vorhersage: 12,5 %",
        "Schritt 1: Eins",
        "  ● groß – erfüllt bei Schieber der Scheibendichte = 150",
        "Schritt 2",
        "  ○ Schieber der Scheibendichte kleiner als Schieber der Scheibendichte aus Aufgabe 1, Schritt 1",
        "  ○ |deine Eingabe − deine Vorhersage| höchstens 2 %",
        "Wert: 13 %",
        "Tipps gelesen: 1 von 2 · Fehlversuche: 1",
        "Frage: Warum?",
        "Antwort:",
        "  Erste Zeile",
        "  zweite Zeile",
    };
    EXPECT_EQ(report[1].lines, first);
    // A task not begun says so, and nothing else.
    EXPECT_EQ(report[2].title, "Aufgabe 2: Zweite – nicht begonnen");
    EXPECT_EQ(report[2].lines, std::vector<std::string>{"Nicht begonnen."});
}

// "Prüfen" that completes a step is no failed attempt: no hint follows.
// A task the sheet marks with "confirm" is done by "Prüfen" alone; whether
// its prediction came true is told once it is done.
TEST(Progress, CheckingCompletesStepsAndTellsWhetherThePredictionCameTrue) {
    Lesson lesson(twoTaskSheet());
    lesson.predictNumber(0, 12.5);
    // The press completes s1, so it is a success although the second step is still open, and a
    // failure is not counted for that step.
    const CheckResult first = lesson.check(0, at(150), true);
    EXPECT_EQ(first.stepsCompleted, 1);
    EXPECT_FALSE(first.failedAttempt);
    EXPECT_EQ(lesson.progress(0).failedAttempts, 0);
    EXPECT_EQ(lesson.hintsShown(0), 0);

    auto read = readSheet(R"({"format": "wirbelbahn-aufgabenblatt", "version": 1, "title": "P", "tasks": [
      {"id": "a", "title": "A", "activity": "x", "confirm": true,
       "prediction": {"question": "?", "choices": ["ja", "nein"], "correct": "prediction == 2"},
       "conditions": ["slider1 > 100"]},
      {"id": "b", "title": "B", "activity": "y",
       "prediction": {"question": "Wie viel?", "number": {"unit": "%"},
                      "correct": "abs(prediction - a.halo_share) <= 10", "hides": ["budget"]},
       "conditions": ["slider1 > 100"]}]})");
    ASSERT_TRUE(std::holds_alternative<Sheet>(read)) << std::get<SheetError>(read).text();
    Lesson confirmed(std::get<Sheet>(std::move(read)));
    EXPECT_TRUE(confirmed.task(0).confirm);
    EXPECT_EQ(confirmed.task(1).prediction->hides, std::vector<std::string>{"budget"});
    confirmed.predictChoice(0, 2);
    EXPECT_EQ(confirmed.check(0, at(150), false).stepsCompleted, 0); // the live check waits for "Prüfen"
    EXPECT_FALSE(confirmed.predictionCameTrue(0));                  // not done: cannot tell yet
    EXPECT_TRUE(confirmed.check(0, at(150), true).taskCompleted);
    // The optional has three outcomes: empty while the task is not done, then true or false. The
    // report leaves the remark out in the first case.
    EXPECT_EQ(confirmed.predictionCameTrue(0), std::optional<bool>(true));
    // A number more than ten points off the first task's dark share did not come true.
    const double share = std::get<double>(at(150).at("halo_share"));
    // The second task compares with a.halo_share, the value kept at slider 150 when the first was
    // done, and not with the share at 160 where it is checked itself. Twelve points below it is
    // outside the ten that the sheet allows.
    confirmed.predictNumber(1, share - 12);
    confirmed.check(1, at(160), false);
    EXPECT_EQ(confirmed.predictionCameTrue(1), std::optional<bool>(false));
    std::vector<std::string> lines;
    for (const ReportSection& section : confirmed.reportSections(","))
        lines.insert(lines.end(), section.lines.begin(), section.lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Vorhersage: nein – traf zu"), lines.end());
    // The number in that line depends on the model, so only its end is compared. The count of one
    // also shows that the remark is not repeated elsewhere.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.ends_with(" % – traf nicht zu"); }),
              1);
}

TEST(Progress, RestoreRefusesWhatDoesNotFitTheSheet) {
    Lesson lesson(twoTaskSheet());
    Lesson::Snapshot good = lesson.snapshot();
    // The second task has one step and two choices, so a choice of 2 with one step done is a
    // finished task and a state the sheet allows.
    good.progress[1].choice = 2;
    good.progress[1].stepsDone = 1;
    good.current = 1;
    EXPECT_TRUE(lesson.restore(good));
    EXPECT_TRUE(lesson.done(1));
    // Each function spoils one thing in a copy that is otherwise good: a task missing, a choice
    // beyond the two on offer, a choice where a number is asked and the reverse, more steps than
    // the task has, a step done without its prediction, and a current task past the last.
    for (auto change : std::vector<std::function<void(Lesson::Snapshot&)>>{
             [](auto& s) { s.progress.pop_back(); },
             [](auto& s) { s.progress[1].choice = 3; },
             [](auto& s) { s.progress[0].choice = 1; },
             [](auto& s) { s.progress[1].number = 1.0; },
             [](auto& s) { s.progress[1].stepsDone = 2; },
             [](auto& s) { s.progress[0].stepsDone = 1; }, // worked on before the prediction
             [](auto& s) { s.current = 2; },
         }) {
        Lesson other(twoTaskSheet());
        Lesson::Snapshot bad = good;
        change(bad);
        EXPECT_FALSE(other.restore(bad));
        // A refused snapshot must leave no trace, so the lesson is still in its fresh state here,
        // although the good parts of the snapshot would have set both values.
        EXPECT_EQ(other.snapshot().current, 0);
        EXPECT_FALSE(other.progress(1).choice);
    }
}

// --- The built-in sheet against the model ------------------------------------

namespace {

Values quantitiesAt(const sliders::Positions& positions, HaloLaw law, bool mond = false, bool gas = false) {
    Settings settings;
    settings.positions = positions;
    settings.law = law;
    settings.mond = mond;
    settings.gas = gas;
    return evaluateQuantities(settings);
}

// The task's conditions of its open step, under these quantities.
bool stepHolds(const Lesson& lesson, int task, const Values& quantities) {
    // marks() reads the lesson without moving it on, so one lesson can be tried under many
    // settings. Unknown counts as not holding. An empty list of marks would give true, as all_of
    // does for an empty range.
    const auto marks = lesson.marks(task, quantities);
    return std::all_of(marks.begin(), marks.end(), [](Mark m) { return m == Mark::Met; });
}

// Gives every prediction of the built-in sheet, so that the activities open.
Lesson predictedBuiltinLesson() {
    // What is predicted does not matter to the conditions tested below, it only has to be
    // accepted: 50 where a number is asked, the first choice elsewhere.
    Lesson lesson(builtinSheet());
    for (int k = 0; k < lesson.taskCount(); ++k) {
        if (lesson.task(k).prediction->numeric())
            EXPECT_FALSE(lesson.predictNumber(k, 50));
        else
            EXPECT_TRUE(lesson.predictChoice(k, 1));
    }
    return lesson;
}

} // namespace

// The least chi^2/nu of the disk alone at a disk scale length, over every
// disk density (not only the slider's): v_disk grows with the square root of
// the density, so chi^2 is a quadratic in s = sqrt(Rho0D / Rho0D_ref).
TEST(BuiltinSheet, TheDiskAloneCannotHoldTheOuterPointsUp) {
    const auto& points = fit::dataPoints();
    long double least = INFINITY;
    int scaleAtLeast = 0;
    for (int scale = sliders::Ranges[1].minimum; scale <= sliders::Ranges[1].maximum; ++scale) {
        // The density at slider 1 = 100 is just the reference for s and drops out of the minimum.
        // Slider 3 at -1000 makes the halo's density 0, which leaves the disk alone.
        const ModelState s = fit::stateAt(sliders::Positions{100, scale, -1000, 180}, HaloLaw::Isothermal);
        long double a = 0.0L, b = 0.0L, c = 0.0L; // chi^2 = a s^2 - 2 b s + c
        try {
            for (const fit::DataPoint& p : points) {
                const long double f = DiskVelocity(s, p.radius) / p.sigma;
                const long double v = p.velocity / p.sigma;
                // With f the model's and v the measured velocity, both divided by the error bar,
                // chi^2 is the sum of (s f - v)^2. Sorted by powers of s this gives a, b and c.
                a += f * f, b += f * v, c += v * v;
            }
        } catch (const std::exception&) {
            continue; // a scale length where the disk law faults
        }
        // The quadratic is least at s = b / a, where its value is c - b^2 / a. If a is 0 there is
        // no such minimum, and INFINITY keeps that scale length from winning the comparison below.
        const long double best = a > 0.0L ? (c - b * b / a) / fit::HaloFitDegreesOfFreedom : INFINITY;
        if (best < least) least = best, scaleAtLeast = scale;
    }
    EXPECT_GT(least, 4.0L);  // "passt nicht"
    EXPECT_GT(least, 25.0L); // what the first task's explanation says (about 26)
    EXPECT_LT(least, 27.0L);
    // Whole positions near the best scale length reach the first task's
    // threshold, and the "Start" preset (disk alone) does not.
    Lesson lesson = predictedBuiltinLesson();
    EXPECT_TRUE(stepHolds(lesson, 0, quantitiesAt({95, 318, -1000, 180}, HaloLaw::Isothermal)));
    // The hand-picked position 318 used above has to lie within 30 slider positions of the true
    // minimum. If the model changes and the minimum moves away, this names the cause.
    EXPECT_NEAR(scaleAtLeast, 318, 30);
    EXPECT_FALSE(stepHolds(lesson, 0, quantitiesAt(sliders::StartPreset, HaloLaw::Isothermal)));
    // With a halo the first task's conditions fail whatever the fit.
    EXPECT_FALSE(stepHolds(lesson, 0, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal)));
}

TEST(BuiltinSheet, AnIsothermalHaloFits) {
    // The second task fixes the law as the isothermal sphere, so the NFW example is refused
    // whatever its fit. The start preset has the right law but no halo.
    Lesson lesson = predictedBuiltinLesson();
    EXPECT_TRUE(stepHolds(lesson, 1, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal)));
    EXPECT_FALSE(stepHolds(lesson, 1, quantitiesAt(sliders::NfwExample, HaloLaw::Nfw)));
    EXPECT_FALSE(stepHolds(lesson, 1, quantitiesAt(sliders::StartPreset, HaloLaw::Isothermal)));
}

TEST(BuiltinSheet, TheDarkShareAt30KpcIsReadOffWithinTwoPoints) {
    Lesson lesson = predictedBuiltinLesson();
    const Values iso = quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal);
    const double share = std::get<double>(iso.at("halo_share"));
    EXPECT_NEAR(share, 79.0, 0.5); // the budget field shows 79
    // The model gives about 79.2, so 79 is well inside the two points and 81.5 is 2.3 away and
    // outside.
    lesson.setInput(2, "79");
    EXPECT_TRUE(stepHolds(lesson, 2, iso));
    lesson.setInput(2, "81,5");
    EXPECT_FALSE(stepHolds(lesson, 2, iso));
    // Clearing the field makes the input unknown again; the condition must not keep working with
    // the number typed before.
    lesson.setInput(2, "");
    EXPECT_FALSE(stepHolds(lesson, 2, iso));
    lesson.setInput(2, "100");
    EXPECT_FALSE(stepHolds(lesson, 2, quantitiesAt(sliders::StartPreset, HaloLaw::Isothermal)));
}

TEST(BuiltinSheet, TwoFitsWithDisksThirtyPercentApart) {
    Lesson lesson = predictedBuiltinLesson();
    const int task = 3;
    const CheckResult first =
        lesson.check(task, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal), false);
    ASSERT_EQ(first.stepsCompleted, 1);
    // Slider position 143 stands for 1.43 kg/m². The step's id, "erste", is part of the key, and
    // the second step compares its own disk with this value.
    EXPECT_DOUBLE_EQ(std::get<double>(lesson.kept().at("entartung.erste.disk_density")), 1.43);
    // The best halo for the ISO example's disk, refitted, is too close.
    const fit::FitResult nearby =
        fit::bestFit({120, 44, -380, 180}, HaloLaw::Isothermal, fit::FreeSliders::Halo);
    ASSERT_TRUE(nearby.found);
    EXPECT_LE(nearby.chiSquare / fit::HaloFitDegreesOfFreedom, 1.5L);
    EXPECT_FALSE(stepHolds(lesson, task, quantitiesAt(nearby.positions, HaloLaw::Isothermal)));
    // A disk of 1.00 kg/m^2 with an NFW halo fits and differs by 30 %.
    const fit::FitResult light = fit::bestFit({100, 44, -380, 180}, HaloLaw::Nfw, fit::FreeSliders::Halo);
    // A density of 1.00 differs from the kept 1.43 by 0.43, which is 30.1 % of it and just enough.
    // The 1.20 tried before differs by only 16 %, so its good fit did not help.
    ASSERT_TRUE(light.found);
    const Values second = quantitiesAt(light.positions, HaloLaw::Nfw);
    // stepHolds only looks; the check in the next line is what completes the step, and being the
    // last one, the task.
    EXPECT_TRUE(stepHolds(lesson, task, second));
    EXPECT_TRUE(lesson.check(task, second, false).taskCompleted);
}

TEST(BuiltinSheet, TheMaximumDiskLeavesThreeQuartersDark) {
    Lesson lesson = predictedBuiltinLesson();
    const int task = 4;
    // What "Maximale Scheibe" does from "Start": the largest disk under the
    // error bars, then the best halo under the chosen law.
    const auto disk = fit::maximumDiskPosition(sliders::StartPreset[1]);
    ASSERT_TRUE(disk);
    // The disk's two positions are the result of the search above. The last two are just where the
    // search for the halo starts.
    const sliders::Positions start{*disk, sliders::StartPreset[1], -380, 180};
    const fit::FitResult iso = fit::bestFit(start, HaloLaw::Isothermal, fit::FreeSliders::Halo);
    const Values isoValues = quantitiesAt(iso.positions, HaloLaw::Isothermal);
    const double share = std::get<double>(isoValues.at("halo_share"));
    EXPECT_GT(share, 70.0);
    EXPECT_LT(share, 80.0);
    // The share goes through the text a student would type, with a decimal comma, so formatting
    // and reading have to agree closely enough for the condition to hold.
    lesson.setInput(task, formatNumber(share, ","));
    EXPECT_TRUE(stepHolds(lesson, task, isoValues));
    // The NFW halo does not fit a maximum disk even roughly.
    const fit::FitResult nfw = fit::bestFit(start, HaloLaw::Nfw, fit::FreeSliders::Halo);
    EXPECT_FALSE(stepHolds(lesson, task, quantitiesAt(nfw.positions, HaloLaw::Nfw)));
    // A disk one step below the maximum is not the maximum.
    sliders::Positions lighter = iso.positions;
    // One slider position is 0.01 kg/m² of disk density. The halo stays as fitted, so the disk
    // alone is changed.
    --lighter[0];
    EXPECT_FALSE(stepHolds(lesson, task, quantitiesAt(lighter, HaloLaw::Isothermal)));
}

TEST(BuiltinSheet, AnNfwHaloFitsToo) {
    Lesson lesson = predictedBuiltinLesson();
    // The search moves the halo's sliders and keeps the disk of the design positions. That disk
    // matters: the last line shows that NFW with the heavier one of the ISO example does not pass.
    const fit::FitResult nfw = fit::bestFit(sliders::DesignPositions, HaloLaw::Nfw, fit::FreeSliders::Halo);
    EXPECT_TRUE(stepHolds(lesson, 5, quantitiesAt(nfw.positions, HaloLaw::Nfw)));
    EXPECT_FALSE(stepHolds(lesson, 5, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal)));
    // The ISO example's heavier disk does not fit with NFW.
    EXPECT_FALSE(stepHolds(lesson, 5, quantitiesAt(sliders::IsothermalExample, HaloLaw::Nfw)));
}

TEST(BuiltinSheet, MondBesideTheHalo) {
    Lesson lesson = predictedBuiltinLesson();
    const int task = 6;
    // The first step of this task is met by a halo that fits. It has to be completed here, or the
    // marks below would still judge it and not the step about MOND.
    ASSERT_EQ(lesson.check(task, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal), false)
                  .stepsCompleted,
              1);
    // What "Optimal anpassen" does with the MOND comparison shown.
    const fit::FitResult mond = fit::bestMondFit(sliders::IsothermalExample);
    ASSERT_TRUE(mond.found);
    // The same positions fail with the comparison switched off and pass with it on, so the step
    // depends on the switch as well as on the fit.
    EXPECT_FALSE(stepHolds(lesson, task, quantitiesAt(mond.positions, HaloLaw::Isothermal, false)));
    EXPECT_TRUE(stepHolds(lesson, task, quantitiesAt(mond.positions, HaloLaw::Isothermal, true)));
    // Before that fit the MOND line of the ISO example's disk is further off.
    EXPECT_FALSE(
        stepHolds(lesson, task, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal, true)));

    // With the gas: the stars' best MOND disk is not yet enough, the disk fitted with the gas is.
    ASSERT_EQ(lesson.check(task, quantitiesAt(mond.positions, HaloLaw::Isothermal, true), false).stepsCompleted,
              1);
    EXPECT_FALSE(stepHolds(lesson, task, quantitiesAt(mond.positions, HaloLaw::Isothermal, true, true)));
    // The search starts from the earlier MOND fit and now counts the gas. The gas has a pull of
    // its own, so the disk that was best for the stars alone is no longer the best one.
    const fit::FitResult withGas = fit::bestMondFit(mond.positions, true);
    ASSERT_TRUE(withGas.found);
    // The disk fitted with the gas does not pass while the gas is switched off, even though its
    // position is right.
    EXPECT_FALSE(stepHolds(lesson, task, quantitiesAt(withGas.positions, HaloLaw::Isothermal, true, false)));
    EXPECT_TRUE(stepHolds(lesson, task, quantitiesAt(withGas.positions, HaloLaw::Isothermal, true, true)));
}

// With the gas the budget has three parts; Burkert's law has its own key.
TEST(Quantities, TheGasAndBurkertsLaw) {
    // The last two arguments are the MOND switch, off, and the gas switch, on.
    const Values v = quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal, false, true);
    EXPECT_EQ(std::get<bool>(v.at("gas")), true);
    // The measured gas with helium, 6.4 to 6.6 (10^9 solar masses) in all, nearly all within 30 kpc.
    const double gasMass = std::get<double>(v.at("gas_mass"));
    EXPECT_GT(gasMass, 6.3);
    EXPECT_LT(gasMass, 6.6);
    const double total = std::get<double>(v.at("disk_mass")) + 0.1 + std::get<double>(v.at("halo_mass")) + gasMass;
    EXPECT_NEAR(std::get<double>(v.at("gas_share")), gasMass / total * 100.0, 0.01);
    // The three shares have to make up the whole budget. The narrow tolerance leaves room for
    // rounding in the sums and for nothing else.
    EXPECT_NEAR(std::get<double>(v.at("disk_share")) + std::get<double>(v.at("halo_share")) +
                    std::get<double>(v.at("gas_share")),
                100.0, 1e-9);
    const Values without = quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal);
    // Without the gas these two names are absent from the map and not present with 0, which a
    // condition such as "gas_mass < 1" would take for a real value.
    EXPECT_FALSE(without.count("gas_mass") || without.count("gas_share"));
    EXPECT_LT(std::get<double>(v.at("chi2nu")), 100.0);
    EXPECT_NE(std::get<double>(v.at("chi2nu")), std::get<double>(without.at("chi2nu")));

    EXPECT_EQ(lawFromKey("burkert"), HaloLaw::Burkert);
    EXPECT_EQ(std::get<std::string>(quantitiesAt({143, 44, -361, 692}, HaloLaw::Burkert).at("law")), "burkert");
    // Turning a law into its key and back must give the same law, so a law added to the list needs
    // both directions.
    for (const HaloLaw law : AllHaloLaws)
        EXPECT_EQ(lawFromKey(lawKey(law)), law);
    // With the gas on, the map holds every listed quantity, including the MOND fit, although the
    // MOND switch is off here.
    for (const QuantityInfo& info : quantityList())
        EXPECT_TRUE(v.count(info.name)) << info.name;
}

TEST(Quantities, AreWhatTheWindowShows) {
    const Values v = quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal);
    EXPECT_EQ(std::get<double>(v.at("slider3")), -380.0);
    EXPECT_DOUBLE_EQ(std::get<double>(v.at("disk_density")), 1.43);
    EXPECT_NEAR(std::get<double>(v.at("disk_scale")), 2.684, 0.0005);
    EXPECT_NEAR(std::get<double>(v.at("halo_density")), 6.262e-22, 0.0005e-22);
    EXPECT_NEAR(std::get<double>(v.at("halo_scale")), 7.208, 0.0005);
    EXPECT_EQ(std::get<std::string>(v.at("law")), "isothermal");
    EXPECT_EQ(std::get<std::string>(v.at("diagram")), "velocity");
    EXPECT_EQ(std::get<bool>(v.at("mond")), false);
    // The budget fields: 32,1 and 122,4 (shown as 122,0 with three digits), 21 % and 79 %.
    EXPECT_NEAR(std::get<double>(v.at("disk_mass")), 32.1, 0.05);
    EXPECT_NEAR(std::get<double>(v.at("halo_mass")), 122.38, 0.01);
    EXPECT_EQ(std::lround(std::get<double>(v.at("disk_share"))), 21);
    EXPECT_EQ(std::lround(std::get<double>(v.at("halo_share"))), 79);
    EXPECT_EQ(std::get<double>(v.at("max_disk_slider")), 167.0);
    // The same state is computed on the direct way through the model, so the next three
    // comparisons show that the quantities are its numbers and not a second calculation that could
    // drift apart.
    const fit::Readout readout =
        fit::readout(fit::stateAt(sliders::IsothermalExample, HaloLaw::Isothermal), true);
    EXPECT_DOUBLE_EQ(std::get<double>(v.at("chi2nu")), static_cast<double>(readout.reducedChiSquare));
    // The readout gives the deviation in m/s, the quantity is in km/s, hence the division. It is
    // done in long double before the cast, to round only once to the double compared with.
    EXPECT_DOUBLE_EQ(std::get<double>(v.at("rms")), static_cast<double>(readout.rmsDeviation / 1000.0L));
    EXPECT_DOUBLE_EQ(std::get<double>(v.at("mond_chi2nu")),
                     static_cast<double>(*readout.mondReducedChiSquare));
    EXPECT_EQ(std::get<std::string>(v.at("verdict")), "within_errors");
    // Every quantity is known here but the gas's, which need the gas.
    for (const QuantityInfo& info : quantityList())
        EXPECT_EQ(v.count(info.name), !std::string_view(info.name).starts_with("gas_")) << info.name;
}

// One evaluator follows the settings as they change: what it keeps of the
// ones before never stands in for the gas's switch or the disk's scale.
TEST(Quantities, FollowTheGasSwitchAndTheDiskScale) {
    QuantityEvaluator evaluator;
    Settings settings;
    settings.positions = sliders::IsothermalExample;
    // Changes two settings and evaluates with the same evaluator each time. The calls below go
    // back and forth between settings, because a result kept from an earlier call and used at the
    // wrong moment shows only on a return.
    const auto maximumDisk = [&](bool gas, int diskScale) {
        settings.gas = gas;
        settings.positions[1] = diskScale;
        return std::get<double>(evaluator.evaluate(settings).at("max_disk_slider"));
    };
    // The gas adds its own pull under the error bars: one position less.
    EXPECT_EQ(maximumDisk(true, 44), 166.0);
    EXPECT_EQ(maximumDisk(false, 44), 167.0);
    EXPECT_EQ(maximumDisk(true, 44), 166.0);
    // Another scale length is another search, as a fresh evaluation makes it.
    const double longer = maximumDisk(false, 200);
    // evaluateQuantities sees the settings as the call above left them, scale 200 without gas, and
    // has no memory of earlier ones, so it serves as the reference.
    EXPECT_EQ(longer, std::get<double>(evaluateQuantities(settings).at("max_disk_slider")));
    EXPECT_NE(longer, 167.0);
    EXPECT_EQ(maximumDisk(false, 44), 167.0);
}

TEST(Quantities, AreUnknownWhereTheModelFaults) {
    // A disk scale length of 0: the disk law divides by zero, the halo stands.
    const Values v = quantitiesAt({143, -200, -380, 180}, HaloLaw::Isothermal);
    // A quantity the model cannot give may be missing from the map or be there with an unknown
    // value; both are accepted.
    for (const char* name : {"chi2nu", "rms", "verdict", "disk_mass", "disk_share", "halo_share",
                             "mond_chi2nu", "max_disk_slider"})
        EXPECT_FALSE(v.count(name) && isKnown(v.at(name))) << name;
    EXPECT_NEAR(std::get<double>(v.at("halo_mass")), 122.38, 0.01);
    // The slider's own position does not come from the model and stays known even where the model
    // faults.
    EXPECT_EQ(std::get<double>(v.at("slider2")), -200.0);
    // A halo scale length of 0 under NFW: the halo faults, the MOND line of the disk does not.
    const Values w = quantitiesAt({143, 44, -380, -500}, HaloLaw::Nfw);
    EXPECT_FALSE(w.count("halo_mass"));
    EXPECT_FALSE(w.count("chi2nu"));
    EXPECT_TRUE(w.count("disk_mass"));
    EXPECT_TRUE(w.count("mond_chi2nu"));
}

// --- The documentation --------------------------------------------------------

namespace {

std::string documentation() {
    return wb::testing::fileText(WIRBELBAHN_SOURCE_DIR "/docs/task-sheets.md");
}

} // namespace

TEST(Documentation, NamesEveryQuantity) {
    // A quantity is documented when a table row begins with its name in backquotes. One added to
    // the program without such a row fails here by name.
    const std::string doc = documentation();
    ASSERT_FALSE(doc.empty());
    for (const QuantityInfo& info : quantityList())
        EXPECT_NE(doc.find("| `" + std::string(info.name) + "` |"), std::string::npos) << info.name;
}

TEST(Documentation, TheFullExampleReadsAndCanBeDone) {
    const std::string doc = documentation();
    // Takes the first JSON block of the document. The 8 is the length of the opening fence with
    // its line break; the text ends before the line break of the closing one. A JSON block added
    // earlier in the document would be tested instead.
    const std::size_t begin = doc.find("```json\n");
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = doc.find("\n```", begin + 8);
    auto read = readSheet(doc.substr(begin + 8, end - begin - 8));
    ASSERT_TRUE(std::holds_alternative<Sheet>(read)) << std::get<SheetError>(read).text();
    Lesson lesson(std::get<Sheet>(std::move(read)));
    ASSERT_EQ(lesson.taskCount(), 3);

    ASSERT_TRUE(lesson.predictChoice(0, 2));
    EXPECT_TRUE(
        lesson.check(0, quantitiesAt(sliders::StartPreset, HaloLaw::Isothermal), false).taskCompleted);

    ASSERT_FALSE(lesson.predictNumber(1, 50));
    lesson.setInput(1, "79");
    EXPECT_TRUE(
        lesson.check(1, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal), false).taskCompleted);

    EXPECT_EQ(
        lesson.check(2, quantitiesAt(sliders::IsothermalExample, HaloLaw::Isothermal), false).stepsCompleted,
        1);
    const fit::FitResult nfw = fit::bestFit(sliders::DesignPositions, HaloLaw::Nfw, fit::FreeSliders::Halo);
    // The positions are those of the NFW fit, but judged under the isothermal law, where they must
    // not finish the task. The next line changes nothing but the law.
    EXPECT_FALSE(lesson.check(2, quantitiesAt(nfw.positions, HaloLaw::Isothermal), false).taskCompleted);
    EXPECT_TRUE(lesson.check(2, quantitiesAt(nfw.positions, HaloLaw::Nfw), false).taskCompleted);
}

TEST(Documentation, TheSampleMessageIsTheProgramsOwn) {
    const std::string doc = documentation();
    auto read = readSheet(sheetWithTask("\"conditions\": [\"chi2 <= 1.5\"]"));
    ASSERT_TRUE(std::holds_alternative<SheetError>(read));
    const std::string message = std::get<SheetError>(read).message;
    // The message is fixed word for word here, and the document must hold the same words, broken
    // over two lines with an indent. Changing the wording means changing the document and both
    // comparisons.
    EXPECT_EQ(message,
              "Bei Zeichen 1 von „chi2 <= 1.5“: Eine Größe „chi2“ gibt es nicht. Meinten Sie „chi2nu“?");
    EXPECT_NE(
        doc.find("Aufgabe 2, Bedingung 1: Bei Zeichen 1 von „chi2 <= 1.5“:\n    Eine Größe „chi2“ gibt es "
                 "nicht. Meinten Sie „chi2nu“?"),
        std::string::npos);
}

// --- What a teacher learns before the lesson -----------------------------------

TEST(Suggestions, TheNearestKnownNames) {
    std::vector<std::string> quantities;
    for (const QuantityInfo& info : quantityList())
        quantities.emplace_back(info.name);
    // nearest is the full list expected, so a further name would fail as much as a missing one. An
    // empty list means that no known name is close enough, or that the typed one is itself known.
    const struct {
        const char* typed;
        std::vector<std::string> known;
        std::vector<std::string> nearest;
    } rows[] = {
        {"gas_anteil", quantities, {"gas_share"}}, // German for "share"
        {"halo_dichte", quantities, {"halo_density"}},
        {"chi2", quantities, {"chi2nu"}},
        {"Chi2NU", quantities, {"chi2nu"}},
        {"hint", {"id", "hints", "title"}, {"hints"}},
        {"iso", {"isothermal", "nfw", "burkert"}, {"isothermal"}}, // the beginning of a name
        {"slider", quantities, {"slider1", "slider2", "slider3"}},
        {"temperature", quantities, {}},
        {"chi2nu", quantities, {}}, // itself is no suggestion
    };
    for (const auto& row : rows)
        EXPECT_EQ(nearestNames(row.typed, row.known), row.nearest) << row.typed;
    // The text starts with a space so that it can be appended to a finished sentence, and is empty
    // when there is nothing to suggest, which leaves the message as it was.
    EXPECT_EQ(meantText("gas_anteil", quantities), " Meinten Sie „gas_share“?");
    EXPECT_EQ(meantText("slidr", {"slider1", "slider2"}), " Meinten Sie „slider1“ oder „slider2“?");
    EXPECT_EQ(meantText("xyz", quantities), "");
}

TEST(SheetFormat, FieldsInTheTeachersWords) {
    // Indices in the path count from 0, the words from 1: conditions[11] becomes "Bedingung 12".
    // Parts that have a German word of their own get it; the others stay as the quoted field name,
    // which is what the teacher can search for in the file.
    const std::pair<const char*, const char*> rows[] = {
        {"tasks[2].conditions[0]", "Aufgabe 3, Bedingung 1"},
        {"tasks[0].steps[1].conditions[11].check", "Aufgabe 1, Schritt 2, Bedingung 12, Feld „check“"},
        {"tasks[4].hints[2]", "Aufgabe 5, Tipp 3"},
        {"tasks[1].prediction.choices[5]", "Aufgabe 2, Vorhersage, Antwort 6"},
        {"tasks[1].prediction.number.max", "Aufgabe 2, Vorhersage, Feld „number.max“"},
        {"tasks[0].input.label", "Aufgabe 1, Feld „input.label“"},
        {"tasks[0].steps[0].solution.sliders[1]",
         "Aufgabe 1, Schritt 1, Musterlösung, Feld „sliders“, Eintrag 2"},
        {"tasks", "Feld „tasks“"},
        {"", ""},
    };
    for (const auto& [path, words] : rows)
        EXPECT_EQ(fieldInWords(path), words) << path;
}

// The program's own sheet: every task's worked solution meets its
// conditions, and the key says which predictions are right.
TEST(SheetCheck, TheBuiltInSheetsKey) {
    const Sheet sheet = builtinSheet();
    const std::vector<TaskKey> keys = answerKey(sheet, ",");
    ASSERT_EQ(keys.size(), 7u);
    // The third task asks for a number and so has no right choice to list. The last one accepts
    // two of its choices.
    const std::vector<int> right[] = {{2}, {1}, {}, {2}, {2}, {1}, {1, 2}};
    for (std::size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(keys[k].correctChoices, right[k]) << k;
        ASSERT_EQ(keys[k].steps.size(), sheet.tasks[k].steps.size());
        for (const StepKey& step : keys[k].steps) {
            // Fatal, since without a worked solution there are no values to judge this step's
            // conditions by.
            ASSERT_TRUE(step.solution) << k;
            for (const ConditionKey& c : step.conditions)
                EXPECT_EQ(c.holds, std::optional<bool>(true))
                    << k << ": " << c.text << " (" << c.values << ")";
        }
    }
    // The values there, as the report writes them.
    EXPECT_EQ(keys[0].steps[0].conditions[1].values, "χ²/ν = 25,7");
    EXPECT_EQ(keys[2].steps[0].conditions[1].values,
              "deine Eingabe = 79 %; Anteil der Dunklen Materie = 79,2 %");
    EXPECT_EQ(keys[2].correct, "|deine Vorhersage − Anteil der Dunklen Materie| höchstens 10 %");
    EXPECT_EQ(keys[2].correctValues, "Anteil der Dunklen Materie = 79,2 %");
    EXPECT_EQ(keys[3].steps[1].conditions[0].values,
              "Anfangsflächendichte der Scheibe = 1 kg/m²; Anfangsflächendichte der Scheibe aus Aufgabe 4, "
              "Schritt 1 = 1,43 kg/m²");
    // The last step of the last task is about the gas, so its worked solution has to switch it on.
    EXPECT_EQ(keys[6].steps[2].solution->settings.gas, true);
    EXPECT_EQ(keys[1].steps[0].conditions[0].words, "Halo: isotherme Gaskugel");

    // Two tasks begin with a step that the task before has already done:
    // a model with a halo that fits. That is meant so; nothing else warns.
    const std::vector<SheetWarning> warnings = sheetWarnings(sheet);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].place, "Aufgabe 4, Schritt 1");
    EXPECT_EQ(warnings[1].place, "Aufgabe 7, Schritt 1");
    // The warning names the settings in which the task is entered, here those of the worked
    // solution of the task before, an NFW halo that fits. That halo is enough for the first step
    // of this one, which is why it warns.
    EXPECT_NE(warnings[1].message.find("Schieber 120, 34, −834, 1994; Navarro-Frenk-White"),
              std::string::npos)
        << warnings[1].message;
}

// A sheet that reads without an error and the one warning it has to give. The place is compared in
// full, the message only in part, because some hold numbers that the model computes.
struct WarningCase {
    const char* name;
    std::string text;
    const char* place;   // empty: no warning
    const char* message; // a part of it
};

class SheetWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(SheetWarnings, TellWhatWillNotWorkAsMeant) {
    const WarningCase& c = GetParam();
    auto read = readSheet(c.text);
    ASSERT_TRUE(std::holds_alternative<Sheet>(read)) << c.name << ": " << std::get<SheetError>(read).text();
    const std::vector<SheetWarning> warnings = sheetWarnings(std::get<Sheet>(read));
    // An empty place marks the sheets that must not warn. The return keeps the lines below from
    // looking at a first warning that is not there.
    if (std::string(c.place).empty()) {
        EXPECT_TRUE(warnings.empty()) << c.name << ": " << warnings.front().text();
        return;
    }
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_EQ(warnings[0].place, c.place) << c.name;
    EXPECT_NE(warnings[0].message.find(c.message), std::string::npos)
        << c.name << ": " << warnings[0].message;
    EXPECT_GT(warnings[0].at.line, 0) << c.name;
}

namespace {

std::string twoTasks(const std::string& first, const std::string& second) {
    return R"({"format": "wirbelbahn-aufgabenblatt", "version": 1, "title": "T", "tasks": [
{"id": "a", "title": "A", "activity": "x", )" +
           first + R"(},
{"id": "b", "title": "B", "activity": "y", )" +
           second + "}]}";
}

} // namespace

// An "or" is hopeless only if neither side can come true, an "and" already if one side cannot; so
// "chi2nu < 0 or slider4 > 3000" warns and "chi2nu <= 0 or mond" does not. A bound that can be
// reached is fine: "slider1 >= 200" passes, "slider1 > 200" warns. Some raw strings need the
// delimiter x because their text holds a bracket followed by a quote, which would end them early.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetWarnings,
    ::testing::Values(
        // Conditions that no position can make true.
        WarningCase{"beyond a slider", sheetWithTask(R"("conditions": ["slider1 > 200"])"),
                    "Aufgabe 1, Bedingung 1", "„slider1“ liegt immer zwischen 1 und 200."},
        WarningCase{"a share above all",
                    sheetWithTask(R"("conditions": ["chi2nu < 4", "100.5 <= halo_share"])"),
                    "Aufgabe 1, Bedingung 2", "„halo_share“ liegt immer zwischen 0 und 100."},
        WarningCase{"chi2 below zero", sheetWithTask(R"("conditions": ["chi2nu < 0 or slider4 > 3000"])"),
                    "Aufgabe 1, Bedingung 1", "„chi2nu“ ist nie kleiner als 0."},
        WarningCase{"one part of an and",
                    sheetWithTask(R"x("conditions": ["mond and (rms < -1 and law == 'nfw')"])x"),
                    "Aufgabe 1, Bedingung 1", "„rms“ ist nie kleiner als 0."},
        WarningCase{
            "a law misspelt",
            sheetWithTask(R"("steps": [{"conditions": ["mond"]}, {"conditions": ["law == 'isotherm'"]}])"),
            "Aufgabe 1, Schritt 2, Bedingung 1",
            "„law“ ist nie „isotherm“, nur „isothermal“, „nfw“ oder „burkert“. Meinten Sie „isothermal“?"},
        WarningCase{
            "a choice there is not",
            sheetWithTask(
                R"("prediction": {"question": "?", "choices": ["a", "b", "c"]}, "conditions": ["mond", "prediction == 4"])"),
            "Aufgabe 1, Bedingung 2", "„prediction“ liegt immer zwischen 1 und 3."},
        WarningCase{"an earlier task's value",
                    twoTasks(R"("conditions": ["mond"])", R"("conditions": ["a.halo_density < 0"])"),
                    "Aufgabe 2, Bedingung 1", "„a.halo_density“ liegt immer zwischen 0 und"},
        WarningCase{"the gas's fixed mass", sheetWithTask(R"("conditions": ["gas_mass > 7"])"),
                    "Aufgabe 1, Bedingung 1", "„gas_mass“ ist immer 6,"},
        // Steps that hold where the task begins.
        WarningCase{"at the window's start",
                    sheetWithTask(R"("conditions": ["law == 'isothermal'", "diagram == 'velocity'"])"),
                    "Aufgabe 1",
                    "gelten schon dort, wo die Aufgabe beginnt (Schieber 120, 34, −1000, −245; isotherme "
                    "Gaskugel; Diagramm Rotationsgeschwindigkeit)"},
        WarningCase{"with Prüfen", sheetWithTask(R"("conditions": ["halo_density == 0"], "confirm": true)"),
                    "Aufgabe 1", "Ein Druck auf „Prüfen“ genügt"},
        WarningCase{
            "where the task before ends",
            twoTasks(
                R"("conditions": ["law == 'nfw'"], "solution": {"sliders": [120, 34, -834, 1994], "law": "nfw"})",
                R"("steps": [{"conditions": ["chi2nu <= 1.5"]}, {"conditions": ["mond"]}])"),
            "Aufgabe 2, Schritt 1", "(Schieber 120, 34, −834, 1994; Navarro-Frenk-White;"},
        // A worked solution that does not do what it should.
        WarningCase{"a solution that fails",
                    sheetWithTask(
                        R"("conditions": ["chi2nu <= 1.5"], "solution": {"sliders": [143, 44, -1000, 180]})"),
                    "Aufgabe 1, Musterlösung",
                    "erfüllt Bedingung 1 nicht (χ²/ν höchstens 1,5; dort: χ²/ν = "},
        WarningCase{
            "no choice is right",
            sheetWithTask(
                R"("prediction": {"question": "?", "choices": ["a", "b"], "correct": "prediction == 3"}, "conditions": ["mond"])"),
            "Aufgabe 1, Vorhersage", "Keine der Antworten"},
        // Nothing to warn of.
        WarningCase{"at the bound",
                    sheetWithTask(R"("conditions": ["slider1 >= 200", "chi2nu <= 0 or mond"])"), "", ""},
        WarningCase{"always true is no mistake here",
                    sheetWithTask(R"x("conditions": ["not (slider1 > 200)", "mond"])x"), "", ""},
        WarningCase{"the task before without a solution",
                    twoTasks(R"("conditions": ["law == 'nfw'"])", R"("conditions": ["law == 'nfw'"])"), "",
                    ""},
        WarningCase{
            "what the student enters",
            sheetWithTask(R"("input": {"label": "L"}, "conditions": ["abs(input - halo_share) < 1"])"), "",
            ""}));

TEST(SheetCheck, TheTemplateOpensAsItIsAndUsesEveryField) {
    const std::string text = wb::testing::fileText(WIRBELBAHN_SOURCE_DIR "/assets/sheets/vorlage.json");
    const SheetCheck check = checkSheetText(text);
    ASSERT_FALSE(check.error) << check.error->text();
    EXPECT_TRUE(check.warnings.empty()) << check.warnings.front().text();
    EXPECT_EQ(checkReport(check),
              std::vector<std::string>{
                  "Das Aufgabenblatt „Mein Aufgabenblatt“ lässt sich öffnen (2 Aufgaben, keine Warnungen)."});
    // Searched as plain text, because the aim is that a teacher finds each field in the template.
    // The list is kept by hand: a new field of the format has to be added here and to the
    // template.
    for (const char* field :
         {"format",  "version",    "title",    "description", "author",  "tasks",   "id",
          "text",    "prediction", "question", "choices",     "correct", "hides",   "number",
          "unit",    "min",        "max",      "activity",    "input",   "label",   "conditions",
          "check",   "steps",      "hints",    "explanation", "confirm", "disable", "solution",
          "sliders", "law",        "diagram",  "mond",        "gas",     "_hinweis"})
        EXPECT_NE(text.find("\"" + std::string(field) + "\":"), std::string::npos) << field;
    // A condition written as text, and one as an object with a text of its own.
    EXPECT_NE(text.find("\"conditions\": [\"diagram == 'mass'\"]"), std::string::npos);
    const Sheet sheet = std::get<Sheet>(readSheet(text));
    // Task 1 switches off several tools at once, and the order is that of the file.
    EXPECT_EQ(sheet.tasks[0].disable, (std::vector<std::string>{"examples", "fit", "max_disk", "map"}));
    for (const TaskKey& key : answerKey(sheet, ","))
        for (const StepKey& step : key.steps)
            for (const ConditionKey& c : step.conditions)
                EXPECT_EQ(c.holds, std::optional<bool>(true)) << c.text;
}

// Fields beginning with "_" are notes for the reader of the file, on a sheet only.
TEST(SheetCheck, NotesAreLeftUnread) {
    auto read =
        readSheet(sheetWithTask(R"("_hinweis": "x", "_liste": [1, {"a": 2}], "conditions": ["mond"])"));
    EXPECT_TRUE(std::holds_alternative<Sheet>(read));
    auto refused = readSheet(sheetWithTask(R"("hinweis": "x", "conditions": ["mond"])"));
    ASSERT_TRUE(std::holds_alternative<SheetError>(refused));
    EXPECT_NE(std::get<SheetError>(refused).message.find("„hinweis“ gibt es hier nicht"), std::string::npos);
}

TEST(SheetCheck, TheReportForTheTeacher) {
    const SheetCheck broken = checkSheetText(sheetWithTask("\n\"conditions\": [\"gas_anteil > 5\"]"));
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(
        checkReport(broken),
        std::vector<std::string>{"Das Aufgabenblatt lässt sich nicht öffnen. Fehler: Zeile 3, Spalte 16, "
                                 "Aufgabe 1, Bedingung 1: Bei Zeichen 1 von „gas_anteil > 5“: Eine Größe "
                                 "„gas_anteil“ gibt es nicht. Meinten Sie „gas_share“?"});
    const SheetCheck warned =
        checkSheetText(sheetWithTask("\"conditions\": [\"mond\",\n \"slider1 > 200\"]"));
    ASSERT_FALSE(warned.error);
    EXPECT_EQ(checkReport(warned),
              (std::vector<std::string>{
                  "Das Aufgabenblatt „T“ lässt sich öffnen (1 Aufgabe, 1 Warnung):",
                  "Warnung: Zeile 3, Spalte 2, Aufgabe 1, Bedingung 2: Die Bedingung kann nie "
                  "erfüllt sein: „slider1“ liegt immer zwischen 1 und 200."}));
}

// A teacher's "slider1 > 150" is not met at exactly 150.
TEST(Progress, AStrictBoundIsNotMetAtItself) {
    Lesson lesson(
        std::get<Sheet>(readSheet(sheetWithTask(R"("conditions": ["slider1 > 150", "slider2 >= 44"])"))));
    // at() sets slider 2 to 44, so ">= 44" is met exactly at its bound, while "> 150" is not met
    // at 150 and needs 151.
    EXPECT_EQ(lesson.marks(0, at(150)), (std::vector<Mark>{Mark::NotMet, Mark::Met}));
    EXPECT_FALSE(lesson.check(0, at(150), false).taskCompleted);
    EXPECT_EQ(lesson.marks(0, at(151)), (std::vector<Mark>{Mark::Met, Mark::Met}));
    EXPECT_TRUE(lesson.check(0, at(151), false).taskCompleted);
}

// --- The class at a glance --------------------------------------------------------

namespace {

// The text of a work file as the program itself writes it, so the overview is tested with real
// files and not with an imitation of the format. Without a lesson the work holds no sheet.
std::string workText(const std::string& name, std::optional<Lesson> lesson) {
    work::Work w;
    w.name = name;
    w.lesson = std::move(lesson);
    // The same source is set for every work, also for the one with the template's sheet. The two
    // groups expected below therefore have to come from the sheets themselves and not from this
    // name.
    w.sheetSource = "builtin";
    return work::writeWork(w);
}

// Anna did the first task (her prediction right) and began the third with a
// number; Ben only opened the sheet.
work::ClassOverview sampleClass() {
    Lesson anna(builtinSheet());
    anna.predictChoice(0, 2);
    // These positions, a disk alone near its best scale length, are known from the test above to
    // meet the first task.
    anna.check(0, quantitiesAt({95, 318, -1000, 180}, HaloLaw::Isothermal), true);
    anna.setAnswer(0, "Außen fehlt Masse; die Kurve \"fällt\".\nZweite Zeile");
    anna.predictNumber(2, 62.5);
    anna.setInput(2, "79,5");
    // The start preset does not meet the third task, so this press is the one failed attempt that
    // the summary and the table of values show later, together with one hint.
    anna.check(2, quantitiesAt(sliders::StartPreset, HaloLaw::Isothermal), true);
    Lesson ben(builtinSheet());
    Lesson carl(builtinSheet());
    carl.predictChoice(0, 1);
    // Begins with an equals sign, which a spreadsheet would run as a formula; the CSV test looks
    // at what becomes of it.
    carl.setAnswer(0, "=HYPERLINK(\"x\")");
    Lesson other(std::get<Sheet>(
        readSheet(wb::testing::fileText(WIRBELBAHN_SOURCE_DIR "/assets/sheets/vorlage.json"))));

    // Readable works and others are added mixed and out of name order, so that sorting and
    // grouping have something to do. Of the eight files four are works, three must be refused by
    // add, and the last is refused by the caller, as for a file that could not be opened.
    work::ClassOverview overview;
    overview.add("ben.wirbelbahn", workText("Ben", ben));
    overview.add("kaputt.wirbelbahn", "{\"format\": \"wirbelbahn-arbeit\", \"version\": 2, ");
    overview.add("anna.wirbelbahn", workText("Anna Müller", anna));
    overview.add("vorlage.json", wb::testing::fileText(WIRBELBAHN_SOURCE_DIR "/assets/sheets/vorlage.json"));
    overview.add("leer.wirbelbahn", workText("Dora", std::nullopt));
    overview.add("c.wirbelbahn", workText("  ", carl));
    overview.add("eigen.wirbelbahn", workText("Emil", other));
    overview.refuse("fehlt.wirbelbahn", "Die Datei gibt es nicht.");
    return overview;
}

} // namespace

TEST(ClassOverview, GroupsBySheetAndListsWhatWasNotRead) {
    const work::ClassOverview overview = sampleClass();
    EXPECT_EQ(overview.works(), 4);
    ASSERT_EQ(overview.groups().size(), 2u);
    const work::SheetGroup& builtin = overview.groups()[0];
    EXPECT_EQ(builtin.title, "Dunkle Materie in NGC 3198");
    ASSERT_EQ(builtin.students.size(), 3u);
    // By name; a work without one is named by its file.
    EXPECT_EQ(shownName(builtin.students[0]), "(c.wirbelbahn)");
    EXPECT_EQ(shownName(builtin.students[1]), "Anna Müller");
    EXPECT_EQ(shownName(builtin.students[2]), "Ben");
    // Only a task that is finished counts as done here; the third, begun with a number, does not.
    EXPECT_EQ(builtin.students[1].done, 1);
    EXPECT_EQ(overview.groups()[1].title, "Mein Aufgabenblatt");

    // The refused files are listed in the order in which they came, whether add or the caller
    // refused them.
    ASSERT_EQ(overview.refused().size(), 4u);
    const std::pair<const char*, const char*> refused[] = {
        {"kaputt.wirbelbahn", "Die Datei ist beschädigt oder keine Wirbelbahn-Arbeit. Zeile 1"},
        {"vorlage.json", "Das ist ein Aufgabenblatt, keine Arbeit"},
        {"leer.wirbelbahn", "Die Arbeit enthält kein Aufgabenblatt."},
        {"fehlt.wirbelbahn", "Die Datei gibt es nicht."},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(overview.refused()[k].file, refused[k].first);
        EXPECT_NE(overview.refused()[k].reason.find(refused[k].second), std::string::npos)
            << overview.refused()[k].reason;
    }
}

// Each task as the student's result sheet reports it, and over the class.
TEST(ClassOverview, TasksAsTheReportAndTheSummaryPerTask) {
    const work::ClassOverview overview = sampleClass();
    const work::SheetGroup& group = overview.groups()[0];
    const work::StudentWork& anna = group.students[1];
    EXPECT_EQ(anna.reports[0].prediction, "Sie fällt nach außen ab.");
    // A full circle is a task that is done, the tick a prediction that came true, the half circle
    // a task begun and the empty one a task not begun. A prediction alone already counts as begun,
    // as the last of the three students shows.
    EXPECT_EQ(work::taskMark(anna.reports[0]), "●✓");
    EXPECT_EQ(work::metValues(anna.reports[0]), "Anfangsdichte des Halos = 0 kg/m³; χ²/ν = 25,7");
    EXPECT_EQ(anna.reports[2].prediction, "62,5 %");
    EXPECT_EQ(anna.reports[2].failedAttempts, 1);
    EXPECT_EQ(work::taskMark(group.students[2].reports[0]), "○");
    EXPECT_EQ(work::taskMark(group.students[0].reports[0]), "◐");

    // Two of the three students predicted, but "traf zu" counts 1 of 1: whether a prediction came
    // true is known only for a task that is done, and one of the two is not there yet.
    EXPECT_EQ(
        work::summaryText(group, 0),
        "erledigt 1 von 3, begonnen 1; Vorhersagen: „Sie bleibt ebenso flach wie die Messwerte.“ 1, „Sie "
        "fällt nach außen ab.“ 1, „Sie steigt nach außen weiter an.“ 0; traf zu 1 von 1");
    // With a single number the lowest, the highest and the mean are all 62,5. Choices are listed
    // by their text instead, as above.
    EXPECT_EQ(work::summaryText(group, 2), "erledigt 0 von 3, begonnen 1; Vorhersagen: 1, von 62,5 bis 62,5 "
                                           "%, im Mittel 62,5 %; Fehlversuche 1; "
                                           "Tipps gelesen 1");
    const work::TaskSummary s = work::summarize(group, 0);
    // Counted per choice in the order of the sheet: one student took the first, one the second and
    // none the third. The student without a prediction is in none of them, so the sum is the 2 in
    // the next line.
    EXPECT_EQ(s.choices, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(s.predicted, 2);
}

TEST(ClassOverview, CsvForAGermanSpreadsheet) {
    const std::string csv = work::classCsv(sampleClass());
    // The file begins with the UTF-8 byte order mark, by which a spreadsheet recognises the
    // encoding of the umlauts. The separator is a semicolon because the comma is taken by the
    // decimals.
    ASSERT_TRUE(
        csv.starts_with("\xEF\xBB\xBF"
                        "Datei;Name;Aufgabenblatt;Erledigt;Aufgaben;Aufgabe 1 Stand;Aufgabe 1 "
                        "Vorhersage;Aufgabe 1 traf zu;Aufgabe 1 Werte;Aufgabe 1 Fehlversuche;Aufgabe 1 Tipps "
                        "gelesen;Aufgabe 1 Antwort;Aufgabe 2 Stand;"))
        << csv.substr(0, 300);
    // Where a task has a unit it stands in the heading, so the cells below hold bare numbers that
    // a spreadsheet can calculate with.
    EXPECT_NE(csv.find(";Aufgabe 3 Vorhersage (%);Aufgabe 3 traf zu;Aufgabe 3 Werte;Aufgabe 3 Eingabe (%);"),
              std::string::npos);
    // A row per student, the texts quoted where they hold ; " or a line break,
    // the numbers with a decimal comma, a formula defused.
    EXPECT_NE(
        csv.find(
            "\r\nanna.wirbelbahn;Anna Müller;Dunkle Materie in NGC 3198;1;7;erledigt;Sie fällt nach außen "
            "ab.;ja;\"Anfangsdichte des Halos = 0 kg/m³; χ²/ν = 25,7\";0;0;\"Außen fehlt Masse; die Kurve "
            "\"\"fällt\"\".\nZweite Zeile\";"),
        std::string::npos)
        << csv;
    // The third task of the same student: prediction 62,5, then two empty cells because nothing
    // has been met or judged yet, the input 79,5, one failed attempt and one hint read.
    EXPECT_NE(csv.find(";62,5;;;79,5;1;1;"), std::string::npos) << csv;
    // The apostrophe put before the equals sign makes a spreadsheet show the text instead of
    // running it. The quotes inside are doubled and the whole cell is quoted.
    EXPECT_NE(csv.find(";\"'=HYPERLINK(\"\"x\"\")\";"), std::string::npos) << csv;
    // The cell keeps the name as it was saved, two blanks; naming such a work by its file is left
    // to the other views.
    EXPECT_NE(csv.find("\r\nc.wirbelbahn;\"  \";"), std::string::npos) << csv;
    // Each sheet its own header; an empty line between.
    EXPECT_NE(csv.find("\r\n\r\nDatei;Name;Aufgabenblatt;"), std::string::npos);
    EXPECT_NE(csv.find("eigen.wirbelbahn;Emil;Mein Aufgabenblatt;0;2;"), std::string::npos);
    // No file that was not read, no student twice.
    EXPECT_EQ(csv.find("kaputt"), std::string::npos);
    // Two headers, four rows, the empty line and the answer's line break.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 + 4 + 1 + 1);
}

TEST(ClassOverview, ATableForTheTerminal) {
    work::ClassOverview overview = sampleClass();
    // ESC [2J is the command that clears a terminal and 07 is the bell. Both the file's name and
    // the reason carry one, since either could come from outside.
    overview.refuse("böse\x1b[2J.wirbelbahn", "Zeile\x07");
    const std::string table = work::classTable(overview);
    // The five files not read are the four of the sample class and the one refused just above.
    EXPECT_TRUE(table.starts_with("Klassenübersicht: 4 Arbeiten gelesen, 5 Dateien nicht gelesen.\n"))
        << table;
    // The columns line up by characters and not by bytes: the ü and the circles take several bytes
    // in UTF-8 but one place each. The tick makes its cell one wider and takes a space from the
    // gap after it.
    EXPECT_NE(table.find("\nAufgabenblatt „Dunkle Materie in NGC 3198“: 3 Arbeiten\n"
                         "Name            Erledigt  1   2   3   4   5   6   7\n"
                         "(c.wirbelbahn)  0 von 7   ◐   ○   ○   ○   ○   ○   ○\n"
                         "Anna Müller     1 von 7   ●✓  ○   ◐   ○   ○   ○   ○\n"
                         "Ben             0 von 7   ○   ○   ○   ○   ○   ○   ○\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("  3. Wie viel Dunkle Materie steckt in 30 kpc?: erledigt 0 von 3, begonnen 1;"),
              std::string::npos);
    // Nothing a file's name holds can steer the terminal.
    EXPECT_NE(table.find("  böse [2J.wirbelbahn: Zeile \n"), std::string::npos) << table;
    // The control characters have become spaces, as the line above shows, and the harmless rest of
    // the sequence stays readable.
    EXPECT_EQ(table.find('\x1b'), std::string::npos);
}

// Not more files, and not more bytes together, than the overview reads; the
// rest is listed with the reason.
TEST(ClassOverview, ReadsWithinItsBounds) {
    work::ClassOverview many;
    // Adds one file less than the limit. None of them can be read, but refused files count as
    // well, so the next refusal fills the overview.
    for (std::size_t k = 0; k + 1 < work::MaxClassFiles; ++k)
        many.add("f" + std::to_string(k), "x");
    EXPECT_FALSE(many.fullReason());
    many.refuse("fehlt", "Die Datei gibt es nicht.");
    EXPECT_TRUE(many.fullReason());
    // A perfectly good work, to show that it is the limit that turns it away. It is still listed,
    // which makes one entry more than the limit, so the teacher sees what is missing.
    many.add("eine zu viel", workText("Anna", Lesson(builtinSheet())));
    ASSERT_EQ(many.refused().size(), work::MaxClassFiles + 1);
    EXPECT_EQ(many.refused().back().reason, "Zu viele Dateien: Die Übersicht liest höchstens 1000.");
    EXPECT_EQ(many.works(), 0);

    work::ClassOverview large;
    const std::string blank(work::MaxWorkBytes, ' ');
    // Stops before the blank file that would pass the limit. Each is as large as a single work may
    // be and is refused as empty, one column past its last blank, but its bytes still count
    // towards the total.
    for (std::size_t read = 0; read + blank.size() <= work::MaxClassBytes; read += blank.size())
        large.add("leer", blank);
    EXPECT_EQ(large.refused().back().reason, "Die Datei ist beschädigt oder keine Wirbelbahn-Arbeit. Zeile 1, "
                                             "Spalte 16777217: Die Datei ist leer.");
    // This small work must no longer fit, so the blank files have to fill the limit down to less
    // than its size. If one of the two limits changes so that a larger rest stays free, the work
    // is read and the test fails.
    large.add("anna", workText("Anna", Lesson(builtinSheet())));
    EXPECT_EQ(large.works(), 0);
    EXPECT_EQ(large.refused().back().reason, "Die Arbeiten sind zusammen zu groß (höchstens 256 MB).");
    EXPECT_TRUE(large.fullReason());
}
