// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/workfile.h"

#include "lesson/jsonfields.h"

#include <cmath>

namespace wb::work {

using json::Value;
using namespace json::fields;

namespace {

// Turns a Work into JSON text and back again. writeWork builds a tree of Values and serialises it.
// readWork checks the size of the text, parses it and hands the root to readDocument, which checks
// the format and version first, then the model, then the sheet. The file carries the content of
// the sheet itself, so readSheet rebuilds the lesson from it and checks the saved progress against
// those tasks. A refused field travels up as a FieldError, which readWork turns into the WorkError
// its caller gets, so a half-read Work is dropped on the way.
Value positionsValue(const sliders::Positions& positions) {
    Value list = Value::array();
    for (const int p : positions)
        list.push(Value::number(p));
    return list;
}

// Tries the alternatives of the variant in turn; a value that is neither number, text nor flag
// becomes null. readKept is the counterpart and turns null back into a default-constructed
// lesson::Value, so the two must change together.
Value keptValue(const lesson::Value& value) {
    if (const double* x = std::get_if<double>(&value)) return Value::number(*x);
    if (const std::string* s = std::get_if<std::string>(&value)) return Value::string(*s);
    if (const bool* b = std::get_if<bool>(&value)) return Value::boolean(*b);
    return Value::null();
}

// Writes one entry per task, in the order of the sheet. readSheet depends on that order: it
// compares entry k with task k and refuses a list of another length.
Value progressValue(const lesson::Lesson& lesson) {
    Value list = Value::array();
    for (int k = 0; k < lesson.taskCount(); ++k) {
        const lesson::TaskProgress& p = lesson.progress(k);
        Value entry = Value::object();
        entry.set("task", Value::string(lesson.task(k).id));
        // An unanswered prediction leaves its key out instead of writing null. The reader goes by
        // the presence of the key, so a null would be taken for an answer and checked as a number.
        if (p.choice) entry.set("choice", Value::number(*p.choice));
        if (p.number) entry.set("number", Value::number(*p.number));
        entry.set("input", Value::string(p.input));
        entry.set("answer", Value::string(p.answer));
        entry.set("steps_done", Value::number(p.stepsDone));
        entry.set("failed_attempts", Value::number(p.failedAttempts));
        // The position in this list is the index of the step, so the order of metValues has to be
        // kept. The list is written even when it is empty.
        Value met = Value::array();
        for (const lesson::Values& values : p.metValues) {
            Value step = Value::object();
            for (const auto& [name, value] : values)
                step.set(name, keptValue(value));
            met.push(std::move(step));
        }
        entry.set("met", std::move(met));
        list.push(std::move(entry));
    }
    return list;
}

} // namespace

// The keys set here and in the helpers have to match the allowOnly lists in readDocument and
// readSheet. A new key must be added on both sides, and an older program will not know it, which
// is what the version number is there to tell.
std::string writeWork(const Work& work) {
    Value root = Value::object();
    root.set("format", Value::string(WorkFormat));
    root.set("version", Value::number(WorkVersion));
    root.set("name", Value::string(work.name));

    Value model = Value::object();
    model.set("sliders", positionsValue(work.settings.positions));
    model.set("law", Value::string(lesson::lawKey(work.settings.law)));
    model.set("diagram", Value::string(work.settings.diagram));
    model.set("mond", Value::boolean(work.settings.mond));
    // Written only when set, because optionalFlag reads a missing key as false. The flag "mond"
    // above is different: the reader requires it in either state.
    if (work.settings.gas) model.set("gas", Value::boolean(true));
    model.set("fit_with_disk", Value::boolean(work.fitWithDisk));
    // The absence of a curve is written as an explicit null; readDocument treats null and a
    // missing key alike.
    if (work.keptCurve) {
        Value curve = Value::object();
        curve.set("sliders", positionsValue(work.keptCurve->positions));
        curve.set("law", Value::string(lesson::lawKey(work.keptCurve->law)));
        if (work.keptCurve->gas) curve.set("gas", Value::boolean(true));
        model.set("kept_curve", std::move(curve));
    } else {
        model.set("kept_curve", Value::null());
    }
    root.set("model", std::move(model));

    // The source and the shown flag belong to the sheet object. Without a lesson they are not
    // saved, and a Work read back has their default values.
    if (work.lesson) {
        const lesson::Lesson& lesson = *work.lesson;
        Value sheet = Value::object();
        sheet.set("source", Value::string(work.sheetSource));
        sheet.set("shown", Value::boolean(work.sheetShown));
        sheet.set("current_task", Value::number(lesson.current()));
        sheet.set("progress", progressValue(lesson));
        Value kept = Value::object();
        for (const auto& [name, value] : lesson.kept())
            kept.set(name, keptValue(value));
        sheet.set("kept", std::move(kept));
        // Stores the whole sheet document, so that opening the work does not depend on the file
        // the sheet came from. On reading it goes through sheetFromJson like a sheet of its own.
        sheet.set("content", lesson.sheet().document);
        root.set("sheet", std::move(sheet));
    } else {
        // The key has to be there even without a sheet: readDocument accepts null but refuses a
        // file in which "sheet" is missing.
        root.set("sheet", Value::null());
    }
    return json::write(root);
}

namespace {

// Reads four whole numbers, each held to the range of its own slider. It serves both the current
// settings and the kept curve; path serves to name the place in a message.
sliders::Positions readPositions(const Value& object, const std::string& path) {
    const Value& list = required(object, path, "sliders", Value::Type::Array);
    const std::string listPath = join(path, "sliders");
    // Has to come before the loop, which indexes the items 0 to 3 without looking at the size
    // again.
    if (list.items().size() != 4) fail(list, listPath, "Hier müssen genau vier Schieberstellungen stehen.");
    sliders::Positions positions{};
    for (std::size_t k = 0; k < 4; ++k) {
        const sliders::SliderRange& range = sliders::Ranges[k];
        positions[k] =
            static_cast<int>(integer(list.items()[k], indexed(listPath, k), range.minimum, range.maximum));
    }
    return positions;
}

// A flag that files without it leave false.
bool optionalFlag(const Value& object, const std::string& path, const char* key) {
    const Value* flag = optional(object, path, key, Value::Type::Bool);
    return flag && flag->asBool();
}

// The counterpart of lawKey in writeWork. fail leaves by an exception, so the dereference at the
// end is reached only with a law that was recognised.
HaloLaw readLaw(const Value& object, const std::string& path) {
    const Value& law = required(object, path, "law", Value::Type::String);
    const auto parsed = lesson::lawFromKey(law.asString());
    if (!parsed)
        fail(law, join(path, "law"),
             "Ein Halo-Gesetz „" + law.asString() + "“ kennt diese Version von Wirbelbahn nicht.");
    return *parsed;
}

// An array or object would fall into the default branch and silently become an empty value. Both
// callers therefore refuse those two types before they call.
lesson::Value readKept(const Value& value) {
    switch (value.type()) {
    case Value::Type::Number:
        return value.asNumber();
    case Value::Type::String:
        return value.asString();
    case Value::Type::Bool:
        return value.asBool();
    default:
        break;
    }
    return {};
}

std::string readSource(const Value& sheet) {
    std::string source = requiredText(sheet, "sheet", "source", 1000);
    return source;
}

// The order matters: the content is parsed first, because the tasks in it decide what the progress
// may contain. Progress and kept values are collected in a snapshot, the lesson takes the snapshot
// over as a whole, and work.lesson is set last.
void readSheet(const Value& sheet, Work& work) {
    allowOnly(sheet, "sheet", {"source", "shown", "current_task", "progress", "kept", "content"});
    work.sheetSource = readSource(sheet);
    work.sheetShown = required(sheet, "sheet", "shown", Value::Type::Bool).asBool();
    const Value& content = required(sheet, "sheet", "content", Value::Type::Object);
    auto parsed = lesson::sheetFromJson(content);
    // The sheet's own error keeps its position, and its field name is placed below
    // "sheet.content", so that the message points into the work file instead of a separate sheet.
    if (const auto* error = std::get_if<lesson::SheetError>(&parsed)) {
        throw FieldError{error->at, join("sheet.content", error->field),
                         "Das Aufgabenblatt in der Arbeit ist fehlerhaft: " + error->message};
    }
    lesson::Lesson lesson(std::get<lesson::Sheet>(std::move(parsed)));

    lesson::Lesson::Snapshot snapshot;
    const Value& progress = required(sheet, "sheet", "progress", Value::Type::Array);
    // Equal lengths are what allow the loop below to use its index k for lesson.task as well.
    if (progress.items().size() != static_cast<std::size_t>(lesson.taskCount()))
        fail(progress, "sheet.progress", "Für jede Aufgabe des Blatts muss genau ein Eintrag dastehen.");
    for (std::size_t k = 0; k < progress.items().size(); ++k) {
        const Value& entry = progress.items()[k];
        const std::string path = indexed("sheet.progress", k);
        expectType(entry, path, Value::Type::Object);
        allowOnly(entry, path,
                  {"task", "choice", "number", "input", "answer", "steps_done", "failed_attempts", "met"});
        const lesson::Task& task = lesson.task(static_cast<int>(k));
        const Value& id = required(entry, path, "task", Value::Type::String);
        // Guards the pairing by position. If two entries have changed places, the count is still
        // right but the ids differ, and progress would otherwise land on the wrong task.
        if (id.asString() != task.id)
            fail(id, join(path, "task"), "Hier muss der Eintrag der Aufgabe „" + task.id + "“ stehen.");
        lesson::TaskProgress p;
        if (const Value* choice = entry.find("choice")) {
            // Choices count from 1. A prediction with three choices accepts 1, 2 and 3 and refuses
            // 0 and 4; a task without a prediction has a count of 0 and refuses the key
            // altogether.
            const int choices = task.prediction ? static_cast<int>(task.prediction->choices.size()) : 0;
            if (choices == 0) fail(*choice, join(path, "choice"), "Diese Aufgabe hat keine Auswahl.");
            p.choice = static_cast<int>(integer(*choice, join(path, "choice"), 1, choices));
        }
        if (const Value* number = entry.find("number")) {
            // Needs the choice to have been read already: an entry that holds both a choice and a
            // number is refused here.
            if (!task.prediction || !task.prediction->numeric() || p.choice)
                fail(*number, join(path, "number"), "Diese Aufgabe fragt nach keiner Zahl.");
            p.number = expectType(*number, join(path, "number"), Value::Type::Number).asNumber();
        }
        p.input = text(required(entry, path, "input", Value::Type::String), join(path, "input"), 200, true);
        // The whole file is held to the same MaxWorkBytes, so the answer has in effect no limit of
        // its own.
        p.answer = text(required(entry, path, "answer", Value::Type::String), join(path, "answer"),
                        MaxWorkBytes, true);
        // This is a count and not an index, so the upper bound is the number of steps itself: with
        // four steps, 4 means that the task is finished.
        p.stepsDone =
            static_cast<int>(integer(required(entry, path, "steps_done", Value::Type::Number),
                                     join(path, "steps_done"), 0, static_cast<long long>(task.steps.size())));
        // The upper bound keeps the value within a 32-bit int, so the cast cannot overflow.
        p.failedAttempts =
            static_cast<int>(integer(required(entry, path, "failed_attempts", Value::Type::Number),
                                     join(path, "failed_attempts"), 0, 1000000000));
        // A task that asks for a prediction may show finished steps or failed attempts only once
        // the prediction is there. Tasks without one skip this check. It stands after the fields
        // it compares have been filled.
        if (task.prediction && !p.predicted() && (p.stepsDone > 0 || p.failedAttempts > 0))
            fail(entry, path, "Die Aufgabe wurde bearbeitet, ohne dass eine Vorhersage dasteht.");
        // Files of format 1 have no values of the steps done.
        if (const Value* met = optional(entry, path, "met", Value::Type::Array)) {
            const std::string metPath = join(path, "met");
            // Fewer values than steps are accepted, more are not: with three steps done, two
            // entries pass and four are refused. Without the key, metValues stays empty.
            if (met->items().size() > static_cast<std::size_t>(p.stepsDone))
                fail(*met, metPath, "Hier stehen Werte von mehr Schritten, als erledigt sind.");
            for (std::size_t s = 0; s < met->items().size(); ++s) {
                const Value& step = expectType(met->items()[s], indexed(metPath, s), Value::Type::Object);
                lesson::Values values;
                for (const auto& [name, value] : step.members()) {
                    const std::string valuePath = join(indexed(metPath, s), name);
                    if (!lesson::isName(name)) fail(value, valuePath, "„" + name + "“ ist kein gültiger Name eines Werts.");
                    if (value.isArray() || value.isObject())
                        fail(value, valuePath, "Ein Wert ist eine Zahl, ein Text, wahr/falsch oder null.");
                    values[name] = readKept(value);
                }
                p.metValues.push_back(std::move(values));
            }
        }
        snapshot.progress.push_back(std::move(p));
    }
    const Value& kept = required(sheet, "sheet", "kept", Value::Type::Object);
    for (const auto& [name, value] : kept.members()) {
        const std::string path = join("sheet.kept", name);
        if (!lesson::isName(name)) fail(value, path, "„" + name + "“ ist kein gültiger Name eines Werts.");
        // Checked before readKept, which would turn a nested value into an empty one without
        // complaint.
        if (value.isArray() || value.isObject())
            fail(value, path, "Ein gemerkter Wert ist eine Zahl, ein Text, wahr/falsch oder null.");
        snapshot.kept[name] = readKept(value);
    }
    // Counted from 0, unlike the choices above, so the last task of five is 4.
    snapshot.current = static_cast<int>(integer(required(sheet, "sheet", "current_task", Value::Type::Number),
                                                "sheet.current_task", 0, lesson.taskCount() - 1));
    // The last word belongs to the lesson itself: the checks above look at single fields, restore
    // decides whether the snapshot as a whole fits the sheet.
    if (!lesson.restore(std::move(snapshot)))
        fail(progress, "sheet.progress", "Der Fortschritt passt nicht zum Aufgabenblatt.");
    work.lesson.emplace(std::move(lesson));
}

Work readDocument(const Value& root) {
    if (!root.isObject()) fail(root, "format", "Das ist keine Wirbelbahn-Arbeit.");
    // Uses find instead of required, so that a missing format gets the same plain answer as a
    // wrong one.
    const Value* format = root.find("format");
    if (!format || !format->isString() || format->asString() != WorkFormat) {
        if (format && format->isString() && format->asString() == lesson::SheetFormat)
            fail(*format, "format",
                 "Das ist ein Aufgabenblatt, keine Arbeit; es wird mit „Aufgabenblatt öffnen …“ geöffnet.");
        fail(format ? *format : root, "format", "Das ist keine Wirbelbahn-Arbeit.");
    }
    const Value& version = required(root, "", "version", Value::Type::Number);
    // Refuses 0 and 1.5, while 1 and 2 pass. A 3 is well-formed too and goes on to the next check,
    // which has its own message for newer files.
    if (version.asNumber() != std::floor(version.asNumber()) || version.asNumber() < 1)
        fail(version, "version", "Die Version ist eine ganze Zahl ab 1.");
    // Position and field stay empty on purpose: readWork then shows the message alone, without
    // calling the file damaged.
    if (version.asNumber() > WorkVersion)
        throw FieldError{{},
                         "",
                         "Die Arbeit wurde mit einer neueren Version von Wirbelbahn gespeichert (Format " +
                             lesson::formatNumber(version.asNumber(), ",") +
                             "); diese Version liest die Formate bis " + std::to_string(WorkVersion) +
                             ". Bitte Wirbelbahn aktualisieren."};
    // Comes after the version check. A newer format may have further fields, and its user should
    // hear about the version, not about an unknown field.
    allowOnly(root, "", {"format", "version", "name", "model", "sheet"});

    Work work;
    work.name = text(required(root, "", "name", Value::Type::String), "name", MaxNameLength, true);
    const Value& model = required(root, "", "model", Value::Type::Object);
    allowOnly(model, "model", {"sliders", "law", "diagram", "mond", "gas", "fit_with_disk", "kept_curve"});
    work.settings.positions = readPositions(model, "model");
    work.settings.law = readLaw(model, "model");
    const Value& diagram = required(model, "model", "diagram", Value::Type::String);
    if (!lesson::isDiagramKey(diagram.asString()))
        fail(diagram, "model.diagram", "Ein Diagramm „" + diagram.asString() + "“ gibt es nicht.");
    work.settings.diagram = diagram.asString();
    work.settings.mond = required(model, "model", "mond", Value::Type::Bool).asBool();
    work.settings.gas = optionalFlag(model, "model", "gas");
    work.fitWithDisk = required(model, "model", "fit_with_disk", Value::Type::Bool).asBool();
    if (const Value* curve = model.find("kept_curve"); curve && !curve->isNull()) {
        expectType(*curve, "model.kept_curve", Value::Type::Object);
        allowOnly(*curve, "model.kept_curve", {"sliders", "law", "gas"});
        work.keptCurve = KeptCurve{readPositions(*curve, "model.kept_curve"), readLaw(*curve, "model.kept_curve"),
                                   optionalFlag(*curve, "model.kept_curve", "gas")};
    }

    // required asks for one fixed type, but this field may be an object or null. The lambda
    // refuses a missing key and lets the result be bound as a reference.
    const Value& sheet = *[&] {
        const Value* s = root.find("sheet");
        if (!s) fail(root, "sheet", "Das Pflichtfeld „sheet“ fehlt.");
        return s;
    }();
    if (!sheet.isNull()) {
        expectType(sheet, "sheet", Value::Type::Object);
        readSheet(sheet, work);
    }
    return work;
}

std::string describe(const FieldError& error) {
    std::string place;
    if (error.at.line > 0)
        place = "Zeile " + std::to_string(error.at.line) + ", Spalte " + std::to_string(error.at.column);
    if (!error.field.empty()) place += (place.empty() ? "Feld „" : ", Feld „") + error.field + "“";
    return place.empty() ? error.message : place + ": " + error.message;
}

} // namespace

// Empty and oversized texts are turned away before the parser sees them. Problems with the content
// come back as a WorkError, so the caller has to look at which alternative it received.
std::variant<Work, WorkError> readWork(std::string_view text) {
    if (text.empty()) return WorkError{"Die Datei ist leer."};
    if (text.size() > MaxWorkBytes)
        return WorkError{"Die Datei ist zu groß für eine Wirbelbahn-Arbeit (höchstens 16 MB)."};
    // The work's root and its "sheet" hold the sheet's content: two levels
    // more than the sheet may have on its own.
    auto parsed = json::parse(text, json::MaxDepth + 2);
    if (const auto* error = std::get_if<json::ParseError>(&parsed))
        return WorkError{"Die Datei ist beschädigt oder keine Wirbelbahn-Arbeit. Zeile " +
                         std::to_string(error->at.line) + ", Spalte " + std::to_string(error->at.column) +
                         ": " + error->message};
    try {
        return readDocument(std::get<Value>(parsed));
    } catch (const FieldError& error) {
        // The two kinds a student meets: someone else's file, or a newer program's.
        if (error.field == "format" || error.at.line == 0) return WorkError{error.message};
        return WorkError{"Die Datei ist beschädigt. " + describe(error)};
    }
}

} // namespace wb::work
