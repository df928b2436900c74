// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/tasksheet.h"

#include "lesson/jsonfields.h"
#include "lesson/quantities.h"
#include "lesson/suggestions.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace wb::lesson {

std::string placedMessage(json::Position at, const std::string& where, const std::string& message) {
    std::string place;
    if (at.line > 0) place = "Zeile " + std::to_string(at.line) + ", Spalte " + std::to_string(at.column);
    if (!where.empty()) place += (place.empty() ? "" : ", ") + where;
    return place.empty() ? message : place + ": " + message;
}

// Walks the path part by part at the dots. Parts in the two tables become words at once, while
// other parts collect in `field` until an index or the end of the path closes them. So
// tasks[0].steps[1].solution.sliders[2] becomes "Aufgabe 1, Schritt 2, Musterlösung, Feld
// „sliders“, Eintrag 3", and tasks[0].input.label becomes "Aufgabe 1, Feld „input.label“".
std::string fieldInWords(const std::string& path) {
    // The parts a teacher counts, by the list they stand in.
    static const std::pair<const char*, const char*> counted[] = {
        {"tasks", "Aufgabe"}, {"steps", "Schritt"},   {"conditions", "Bedingung"},
        {"hints", "Tipp"},    {"choices", "Antwort"},
    };
    static const std::pair<const char*, const char*> named[] = {{"prediction", "Vorhersage"},
                                                                {"solution", "Musterlösung"}};
    std::string words, field;
    const auto add = [&words](const std::string& word) { words += (words.empty() ? "" : ", ") + word; };
    // Clearing `field` matters twice: the closing flush after the loop must not name it again, and
    // the tables are consulted only while no field is pending.
    const auto flush = [&] {
        if (!field.empty()) add("Feld „" + field + "“");
        field.clear();
    };
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('.', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        // For the last part this steps past the end of the path, which ends the loop.
        start = end + 1;
        std::string index;
        // For "steps[0]" the bracket is at 5 and the size is 8, so the index is the one character
        // from 6, "0", and the part shrinks to "steps".
        if (const std::size_t bracket = part.find('['); bracket != std::string::npos && part.back() == ']') {
            index = part.substr(bracket + 1, part.size() - bracket - 2);
            part.resize(bracket);
        }
        // Paths count from 0 and teachers from 1, so "2" becomes " 3", with the space that sets it
        // off from the word before. The index must be a decimal number, since std::stoull throws
        // on anything else.
        const auto number = [&index] {
            return index.empty() ? std::string() : " " + std::to_string(std::stoull(index) + 1);
        };
        const auto count = std::find_if(std::begin(counted), std::end(counted),
                                        [&](const auto& c) { return part == c.first; });
        // A list counts as such only with an index: a bare "steps", meaning the list as a whole,
        // falls through and is shown as a field. A pending field also keeps the rest of its path
        // together, so its inner names are not mistaken for tasks or steps.
        if (count != std::end(counted) && !index.empty() && field.empty()) {
            add(count->second + number());
            continue;
        }
        const auto name =
            std::find_if(std::begin(named), std::end(named), [&](const auto& n) { return part == n.first; });
        if (name != std::end(named) && index.empty() && field.empty()) {
            add(name->second);
            continue;
        }
        field += (field.empty() ? "" : ".") + part;
        if (!index.empty()) {
            flush();
            add("Eintrag" + number());
        }
    }
    flush();
    return words;
}

std::string SheetError::text() const {
    return placedMessage(at, fieldInWords(field), message);
}

// A linear search that returns the first match. Sheets read here have unique task ids, because
// readTask refuses a repeated one.
int Sheet::taskIndex(std::string_view id) const {
    for (std::size_t k = 0; k < tasks.size(); ++k)
        if (tasks[k].id == id) return static_cast<int>(k);
    return -1;
}

namespace {

using namespace json::fields;

// What a condition of the task `self`, in its step `step`, may read.
class NameScope {
public:
    // Keeps references to the earlier tasks and to the task itself, so a scope must not outlive
    // either. `step` is the number of the task's own leading steps whose values may be read: 0 for
    // none, steps.size() for all of them.
    NameScope(const std::vector<Task>& earlier, const Task& self, std::size_t step)
        : earlier_(earlier), self_(self), step_(step) {}

    // Gives the type of a name, or nothing with the reason in `why`, which is written only on
    // failure. One part is a value of this task, two are an earlier task and a value, three are a
    // task, one of its steps and a quantity. Quantities are tried first, so a known quantity name
    // wins over every other reading.
    std::optional<Type> operator()(const std::string& name, std::string& why) const {
        if (const auto type = quantityType(name)) return type;
        const std::vector<std::string> parts = nameParts(name);
        if (parts.size() == 1) {
            // Both "prediction" and "input" exist only if the task declares them, so readTask must
            // have filled in those two members before it parses any condition.
            if (name == "prediction") {
                if (self_.prediction) return Type::Number;
                why = "Diese Aufgabe hat keine Vorhersage („prediction“).";
                return std::nullopt;
            }
            if (name == "input") {
                if (self_.input) return Type::Number;
                why = "Diese Aufgabe hat keine Eingabe („input“).";
                return std::nullopt;
            }
            why = "Eine Größe „" + name + "“ gibt es nicht." + meantText(name, valueNames(self_));
            return std::nullopt;
        }
        const Task* task = nullptr;
        for (const Task& t : earlier_)
            if (t.id == parts[0]) task = &t;
        // The task's own id is accepted at first because a three-part name may point to one of its
        // earlier steps. The two-part form is turned down further on, as those values are not
        // settled while the task is still running.
        const bool self = parts[0] == self_.id;
        if (!task && !self) {
            std::vector<std::string> ids;
            for (const Task& t : earlier_)
                ids.push_back(t.id);
            why = "Eine frühere Aufgabe „" + parts[0] +
                  "“ gibt es nicht (Werte späterer Aufgaben gibt es "
                  "noch nicht)." +
                  meantText(parts[0], ids);
            return std::nullopt;
        }
        if (parts.size() == 2) {
            if (self) {
                why = "Die Werte dieser Aufgabe selbst stehen erst fest, wenn sie erledigt ist; ohne „" +
                      parts[0] + ".“ schreiben.";
                return std::nullopt;
            }
            // `task` cannot be null here: the name is either of an earlier task or of this one,
            // and the latter has just returned. If the earlier task has no prediction or input,
            // the name falls through to the quantities and then to the message.
            if (parts[1] == "prediction" && task->prediction) return Type::Number;
            if (parts[1] == "input" && task->input) return Type::Number;
            if (const auto type = quantityType(parts[1])) return type;
            why = "Die Aufgabe „" + parts[0] + "“ hat keinen Wert „" + parts[1] + "“." +
                  meantText(parts[1], valueNames(*task));
            return std::nullopt;
        }
        if (parts.size() == 3) {
            const Task& owner = self ? self_ : *task;
            // Of its own task a condition sees only the steps before its own: in the step with
            // index 2 these are steps 0 and 1. An earlier task is finished by then, so all its
            // steps can be read.
            const std::size_t limit = self ? step_ : owner.steps.size();
            bool found = false;
            std::vector<std::string> ids;
            for (std::size_t k = 0; k < limit; ++k) {
                found = found || owner.steps[k].id == parts[1];
                // Steps without an id cannot be named in a condition, so they are left out of the
                // suggestions.
                if (!owner.steps[k].id.empty()) ids.push_back(owner.steps[k].id);
            }
            if (!found) {
                why = (self ? "Einen früheren Schritt „" + parts[1] + "“ hat diese Aufgabe nicht."
                            : "Die Aufgabe „" + parts[0] + "“ hat keinen Schritt „" + parts[1] + "“.") +
                      meantText(parts[1], ids);
                return std::nullopt;
            }
            // A step offers quantities only. A prediction or an input belongs to the whole task
            // and is reached by the two-part name.
            if (const auto type = quantityType(parts[2])) return type;
            why = "Eine Größe „" + parts[2] + "“ gibt es nicht." + meantText(parts[2], quantityNames());
            return std::nullopt;
        }
        why = "Der Name „" + name + "“ hat zu viele Teile.";
        return std::nullopt;
    }

    // How a condition in words names what it reads.
    Expression::Words words(const std::string& name) const {
        const std::vector<std::string> parts = nameParts(name);
        // A name that is not a known quantity stands for itself, without a unit. The two switches,
        // "mond" and "gas", also get whole phrases for on and off, because a comparison with a
        // number would not read as a sentence.
        const auto quantity = [](const std::string& q) -> Expression::Words {
            const QuantityInfo* info = quantityInfo(q);
            if (!info) return {q, "", "", ""};
            Expression::Words w{info->words, info->unit, "", ""};
            if (q == "mond") w = {info->words, "", "der MOND-Vergleich ist eingeschaltet",
                                  "der MOND-Vergleich ist ausgeschaltet"};
            if (q == "gas") w = {info->words, "", "das Gas (HI) ist einbezogen", "das Gas (HI) ist nicht einbezogen"};
            return w;
        };
        // Prediction and input take their unit from the task that declares them, so the task the
        // name refers to has to be passed in, not simply the current one.
        const auto own = [](const Task& task, const std::string& q) -> std::optional<Expression::Words> {
            if (q == "prediction" && task.prediction)
                return Expression::Words{"deine Vorhersage", task.prediction->unit, "", ""};
            if (q == "input" && task.input) return Expression::Words{"deine Eingabe", task.input->unit, "", ""};
            return std::nullopt;
        };
        if (parts.size() == 1) return own(self_, name).value_or(quantity(name));
        // A value kept from an earlier task (or step): named with its place.
        std::size_t number = earlier_.size() + 1;
        // Starts out as the task itself, whose number follows the earlier ones: with three earlier
        // tasks it is "Aufgabe 4". This relies on `earlier_` holding all the preceding tasks of
        // the sheet in order. An earlier task with a matching id then replaces it.
        const Task* task = &self_;
        for (std::size_t k = 0; k < earlier_.size(); ++k)
            if (earlier_[k].id == parts[0]) number = k + 1, task = &earlier_[k];
        Expression::Words w = own(*task, parts.back()).value_or(quantity(parts.back()));
        std::string place = " aus Aufgabe " + std::to_string(number);
        // The step is named by its position, not its id: the second step reads "aus Aufgabe 1,
        // Schritt 2". The task's step list must therefore already be in place when conditions are
        // put into words.
        if (parts.size() == 3)
            for (std::size_t k = 0; k < task->steps.size(); ++k)
                if (task->steps[k].id == parts[1]) place += ", Schritt " + std::to_string(k + 1);
        w.words += place;
        // Phrases that were empty stay empty, so that a quantity without them does not end up with
        // a phrase made of the place alone.
        w.whenTrue = w.whenTrue.empty() ? "" : w.whenTrue + place;
        w.whenFalse = w.whenFalse.empty() ? "" : w.whenFalse + place;
        return w;
    }

private:
    static std::vector<std::string> quantityNames() {
        std::vector<std::string> names;
        for (const QuantityInfo& info : quantityList())
            names.emplace_back(info.name);
        return names;
    }
    // What a condition may read of a task: the quantities, its prediction and its input.
    static std::vector<std::string> valueNames(const Task& task) {
        std::vector<std::string> names = quantityNames();
        if (task.prediction) names.emplace_back("prediction");
        if (task.input) names.emplace_back("input");
        return names;
    }

    const std::vector<Task>& earlier_;
    const Task& self_;
    std::size_t step_;
};

// A condition's text, parsed; a mistake names the character where it was found.
Expression parseCondition(const json::Value& value, const std::string& path, const NameScope& scope) {
    // The value must already be known to be a string; readCondition and readTask check that before
    // calling.
    const std::string& source = value.asString();
    if (source.find_first_not_of(" \t\n\r") == std::string::npos)
        fail(value, path, "Die Bedingung ist leer.");
    // The scope serves as the parser's lookup for names, so an unknown name or one that is not yet
    // available is reported like a syntax error, with its place in the condition.
    auto parsed = Expression::parse(source, scope);
    // Offsets count from 0 and the message from 1: offset 4 is shown as "Zeichen 5".
    if (auto* error = std::get_if<ExpressionError>(&parsed))
        fail(value, path,
             "Bei Zeichen " + std::to_string(error->offset + 1) + " von „" + source + "“: " + error->message);
    return std::get<Expression>(std::move(parsed));
}

// Takes either a plain string or an object with "check" and an optional "text". `check` and
// `checkPath` move together to the inner field in the second case, so that a mistake is reported
// at the string that holds it.
Condition readCondition(const json::Value& value, const std::string& path, const NameScope& scope) {
    const json::Value* check = &value;
    std::string checkPath = path;
    std::string shown;
    if (value.isObject()) {
        allowOnly(value, path, {"check", "text"}, true);
        check = &required(value, path, "check", json::Value::Type::String);
        checkPath = join(path, "check");
        shown = optionalText(value, path, "text", MaxTitleLength * 2);
    } else if (!value.isString()) {
        fail(value, path,
             "Eine Bedingung ist ein Text wie \"chi2nu <= 1.5\" oder ein Objekt mit „check“ und "
             "„text“.");
    }
    Expression expression = parseCondition(*check, checkPath, scope);
    // Without a text of its own, the student reads the condition in words.
    if (shown.empty())
        shown = expression.describe([&scope](const std::string& name) { return scope.words(name); });
    // The position kept is that of the whole condition, even when the check sits inside an object.
    return Condition{std::move(shown), std::move(expression), value.at()};
}

std::vector<Condition> readConditions(const json::Value& list, const std::string& path,
                                      const NameScope& scope) {
    checkCount(list, path, 1, MaxConditions, "Bedingungen");
    std::vector<Condition> conditions;
    for (std::size_t k = 0; k < list.items().size(); ++k)
        conditions.push_back(readCondition(list.items()[k], indexed(path, k), scope));
    return conditions;
}

// Ids become parts of the names used in conditions, so they follow the rules for names. Exactly 40
// characters still pass, 41 do not.
std::string identifier(const json::Value& object, const std::string& path) {
    const json::Value& id = required(object, path, "id", json::Value::Type::String);
    if (!isIdentifier(id.asString()) || id.asString().size() > 40)
        fail(id, join(path, "id"),
             "„" + id.asString() +
                 "“ ist kein gültiger Name: Buchstaben (ohne Umlaute), Ziffern und _, "
                 "beginnend mit einem Buchstaben, höchstens 40 Zeichen.");
    return id.asString();
}

// Reads all but "correct", which is allowed here but left to readTask: that expression may read
// values of the task's steps, and those do not exist yet at this point.
Prediction readPrediction(const json::Value& value, const std::string& path) {
    allowOnly(value, path, {"question", "choices", "number", "correct", "hides"}, true);
    Prediction prediction;
    prediction.question = requiredText(value, path, "question", MaxTextLength);
    const json::Value* choices = optional(value, path, "choices", json::Value::Type::Array);
    const json::Value* number = optional(value, path, "number", json::Value::Type::Object);
    // The comparison is true when both are missing and also when both are given, so exactly one of
    // them gets past it.
    if ((choices == nullptr) == (number == nullptr))
        fail(value, path, "Eine Vorhersage hat entweder „choices“ (Auswahl) oder „number“ (eine Zahl).");
    if (choices) {
        const std::string listPath = join(path, "choices");
        // The minimum of two also keeps Prediction::numeric() right, which takes an empty list of
        // choices to mean a number.
        checkCount(*choices, listPath, MinChoices, MaxChoices, "Antworten");
        for (std::size_t k = 0; k < choices->items().size(); ++k)
            prediction.choices.push_back(
                text(choices->items()[k], indexed(listPath, k), MaxChoiceLength, false));
    } else {
        const std::string numberPath = join(path, "number");
        allowOnly(*number, numberPath, {"unit", "min", "max"}, true);
        prediction.unit = optionalText(*number, numberPath, "unit", 30);
        if (const json::Value* min = optional(*number, numberPath, "min", json::Value::Type::Number))
            prediction.minimum = min->asNumber();
        if (const json::Value* max = optional(*number, numberPath, "max", json::Value::Type::Number))
            prediction.maximum = max->asNumber();
        // Compared only when both bounds are given. Equal bounds are accepted, and either one may
        // stand alone.
        if (prediction.minimum && prediction.maximum && *prediction.minimum > *prediction.maximum)
            fail(*number, join(numberPath, "min"), "„min“ ist größer als „max“.");
    }
    if (const json::Value* hides = optional(value, path, "hides", json::Value::Type::Array)) {
        const std::string listPath = join(path, "hides");
        for (std::size_t k = 0; k < hides->items().size(); ++k) {
            const std::string part = text(hides->items()[k], indexed(listPath, k), 20, false);
            // HideableParts decides what is accepted, but the message spells out the names itself,
            // so a new part has to be added in both places.
            if (std::find_if(std::begin(HideableParts), std::end(HideableParts),
                             [&](const char* known) { return part == known; }) == std::end(HideableParts))
                fail(hides->items()[k], indexed(listPath, k),
                     "„" + part + "“ lässt sich nicht verdecken." +
                         meantText(part, {std::begin(HideableParts), std::end(HideableParts)}) +
                         " Möglich sind \"budget\" und \"fit\".");
            prediction.hides.push_back(part);
        }
    }
    return prediction;
}

// Where a worked solution leaves the window: the four positions, the halo's
// law, the diagram, the two switches and the number typed.
Solution readSolution(const json::Value& value, const std::string& path, const Task& task) {
    expectType(value, path, json::Value::Type::Object);
    allowOnly(value, path, {"sliders", "law", "diagram", "mond", "gas", "input"}, true);
    Solution solution;
    solution.at = value.at();
    const json::Value& list = required(value, path, "sliders", json::Value::Type::Array);
    const std::string listPath = join(path, "sliders");
    if (list.items().size() != 4)
        fail(list, listPath, "Hier stehen genau vier Schieberstellungen, etwa [143, 44, -380, 180].");
    // The order in the sheet is that of sliders::Ranges: entry k is checked against range k and
    // stored as position k. The loop relies on the check for exactly four entries above.
    for (std::size_t k = 0; k < 4; ++k)
        solution.settings.positions[k] = static_cast<int>(integer(
            list.items()[k], indexed(listPath, k), sliders::Ranges[k].minimum, sliders::Ranges[k].maximum));
    if (const json::Value* law = optional(value, path, "law", json::Value::Type::String)) {
        const auto known = lawFromKey(law->asString());
        if (!known) {
            std::vector<std::string> keys;
            for (const HaloLaw l : AllHaloLaws)
                keys.emplace_back(lawKey(l));
            fail(*law, join(path, "law"),
                 "Eine Dichtefunktion „" + law->asString() + "“ gibt es nicht." +
                     meantText(law->asString(), keys) +
                     " Möglich sind \"isothermal\", \"nfw\" und \"burkert\".");
        }
        solution.settings.law = *known;
    }
    if (const json::Value* diagram = optional(value, path, "diagram", json::Value::Type::String)) {
        if (!isDiagramKey(diagram->asString()))
            fail(*diagram, join(path, "diagram"),
                 "Ein Diagramm „" + diagram->asString() + "“ gibt es nicht." +
                     meantText(diagram->asString(), {"velocity", "mass", "density"}) +
                     " Möglich sind \"velocity\", \"mass\" und \"density\".");
        solution.settings.diagram = diagram->asString();
    }
    if (const json::Value* mond = optional(value, path, "mond", json::Value::Type::Bool))
        solution.settings.mond = mond->asBool();
    if (const json::Value* gas = optional(value, path, "gas", json::Value::Type::Bool))
        solution.settings.gas = gas->asBool();
    if (const json::Value* input = optional(value, path, "input", json::Value::Type::Number)) {
        // Needs the task's input to have been read already, which is why readTask deals with
        // "input" before any solution.
        if (!task.input) fail(*input, join(path, "input"), "Diese Aufgabe hat keine Eingabe („input“).");
        solution.input = input->asNumber();
    }
    return solution;
}

std::vector<std::string> readTools(const json::Value& list, const std::string& path) {
    std::vector<std::string> tools;
    const std::vector<std::string> known(std::begin(SwitchableTools), std::end(SwitchableTools));
    for (std::size_t k = 0; k < list.items().size(); ++k) {
        const std::string tool = text(list.items()[k], indexed(path, k), 20, false);
        if (std::find(known.begin(), known.end(), tool) == known.end())
            fail(list.items()[k], indexed(path, k),
                 "„" + tool + "“ lässt sich nicht ausschalten." + meantText(tool, known) +
                     " Möglich sind \"start\", \"examples\", \"fit\", \"max_disk\" und \"map\".");
        // A tool named twice is kept once, in the place of its first mention: ["fit", "map",
        // "fit"] gives "fit", "map".
        if (std::find(tools.begin(), tools.end(), tool) == tools.end()) tools.push_back(tool);
    }
    return tools;
}

// The order of reading matters: prediction and input come before the conditions and solutions that
// refer to them, the steps before the task's own solution, and the prediction's "correct" last.
// `earlier` must hold only the tasks before this one, as it decides both which ids are taken and
// which values can be read.
Task readTask(const json::Value& value, const std::string& path, const std::vector<Task>& earlier) {
    expectType(value, path, json::Value::Type::Object);
    allowOnly(value, path,
              {"id", "title", "text", "prediction", "activity", "input", "steps", "conditions", "hints",
               "explanation", "question", "confirm", "disable", "solution"},
              true);
    Task task;
    task.at = value.at();
    task.id = identifier(value, path);
    for (const Task& other : earlier)
        if (other.id == task.id)
            fail(*value.find("id"), join(path, "id"),
                 "Den Namen „" + task.id + "“ trägt schon eine frühere Aufgabe.");
    task.title = requiredText(value, path, "title", MaxTitleLength);
    task.text = optionalText(value, path, "text", MaxTextLength);
    if (const json::Value* p = optional(value, path, "prediction", json::Value::Type::Object))
        task.prediction = readPrediction(*p, join(path, "prediction"));
    task.activity = requiredText(value, path, "activity", MaxTextLength);
    if (const json::Value* input = optional(value, path, "input", json::Value::Type::Object)) {
        const std::string inputPath = join(path, "input");
        allowOnly(*input, inputPath, {"label", "unit"}, true);
        task.input = Input{requiredText(*input, inputPath, "label", MaxChoiceLength),
                           optionalText(*input, inputPath, "unit", 30)};
    }
    const json::Value* steps = optional(value, path, "steps", json::Value::Type::Array);
    const json::Value* conditions = optional(value, path, "conditions", json::Value::Type::Array);
    // As with the prediction, both missing and both given are refused.
    if ((steps == nullptr) == (conditions == nullptr))
        fail(value, path, "Eine Aufgabe hat entweder „steps“ (Schritte) oder „conditions“ (Bedingungen).");
    if (conditions) {
        // Bare conditions become a single step without id or text, so every task that has been
        // read has at least one step and later code needs no second case. The scope's 0 means
        // there is no earlier step to read from.
        task.steps.push_back(
            Step{"", "", readConditions(*conditions, join(path, "conditions"), NameScope(earlier, task, 0)),
                 std::nullopt});
    } else {
        const std::string stepsPath = join(path, "steps");
        checkCount(*steps, stepsPath, 1, MaxSteps, "Schritte");
        // Ids first: a condition may read the values of an earlier step.
        for (std::size_t k = 0; k < steps->items().size(); ++k) {
            const json::Value& step = steps->items()[k];
            const std::string stepPath = indexed(stepsPath, k);
            expectType(step, stepPath, json::Value::Type::Object);
            allowOnly(step, stepPath, {"id", "text", "conditions", "solution"}, true);
            Step s;
            // The id is optional, but without it no condition can read the step's values. Unique
            // ids within the task keep a three-part name from matching two steps.
            if (step.find("id")) {
                s.id = identifier(step, stepPath);
                for (const Step& other : task.steps)
                    if (other.id == s.id)
                        fail(*step.find("id"), join(stepPath, "id"),
                             "Den Namen „" + s.id + "“ trägt schon ein früherer Schritt.");
            }
            s.text = optionalText(step, stepPath, "text", MaxTextLength);
            if (const json::Value* solution = step.find("solution"))
                s.solution = readSolution(*solution, join(stepPath, "solution"), task);
            task.steps.push_back(std::move(s));
        }
        for (std::size_t k = 0; k < steps->items().size(); ++k) {
            const json::Value& step = steps->items()[k];
            const std::string stepPath = indexed(stepsPath, k);
            // Passing k as the limit lets each step read only those before it, although all steps
            // are in the list by now. A reference to a later step is therefore refused, not
            // silently accepted.
            task.steps[k].conditions =
                readConditions(required(step, stepPath, "conditions", json::Value::Type::Array),
                               join(stepPath, "conditions"), NameScope(earlier, task, k));
        }
    }
    if (const json::Value* hints = optional(value, path, "hints", json::Value::Type::Array)) {
        const std::string hintsPath = join(path, "hints");
        checkCount(*hints, hintsPath, 0, MaxHints, "Tipps");
        for (std::size_t k = 0; k < hints->items().size(); ++k)
            task.hints.push_back(text(hints->items()[k], indexed(hintsPath, k), MaxTextLength, false));
    }
    task.explanation = optionalText(value, path, "explanation", MaxTextLength);
    task.question = optionalText(value, path, "question", MaxTextLength);
    if (const json::Value* confirm = optional(value, path, "confirm", json::Value::Type::Bool))
        task.confirm = confirm->asBool();
    if (const json::Value* disable = optional(value, path, "disable", json::Value::Type::Array))
        task.disable = readTools(*disable, join(path, "disable"));
    // The task's solution is where its last step is done.
    if (const json::Value* solution = value.find("solution")) {
        // The task's solution is stored in its last step, so the two would compete for one place.
        // back() is valid because the list has at least one step. With bare conditions the only
        // step has no solution of its own, so the test is skipped.
        if (steps && task.steps.back().solution)
            fail(*solution, join(path, "solution"),
                 "Der letzte Schritt hat schon eine Musterlösung; eine für die ganze Aufgabe ist dann zu "
                 "viel.");
        task.steps.back().solution = readSolution(*solution, join(path, "solution"), task);
    }
    // Left until the steps are complete, because the limit of steps.size() opens all of this
    // task's steps to the expression. The field "prediction" is certain to be found, as
    // task.prediction was filled from it.
    if (task.prediction)
        if (const json::Value* correct =
                optional(*value.find("prediction"), join(path, "prediction"), "correct", json::Value::Type::String))
            // It reads `prediction` and the values when the task was done.
            task.prediction->correct = parseCondition(*correct, join(join(path, "prediction"), "correct"),
                                                      NameScope(earlier, task, task.steps.size()));
    return task;
}

Sheet readDocument(const json::Value& document) {
    if (!document.isObject())
        fail(document, "", "Ein Aufgabenblatt ist ein JSON-Objekt { … }, das mit „{“ beginnt.");
    const json::Value* format = document.find("format");
    // If the field is missing, the error points to the document itself, as there is no value whose
    // position could be given.
    if (!format || !format->isString() || format->asString() != SheetFormat)
        fail(format ? *format : document, "format",
             std::string("Das ist kein Wirbelbahn-Aufgabenblatt: das Feld „format“ muss \"") + SheetFormat +
                 "\" lauten.");
    const json::Value& version = required(document, "", "version", json::Value::Type::Number);
    // Refuses 1.5 as well as 0 and negative numbers. What remains is a whole number, which is then
    // compared with the version this program reads.
    if (version.asNumber() != std::floor(version.asNumber()) || version.asNumber() < 1)
        fail(version, "version", "Die Version ist eine ganze Zahl ab 1.");
    if (version.asNumber() > SheetVersion)
        fail(version, "version",
             "Das Aufgabenblatt ist für eine neuere Version von Wirbelbahn geschrieben (Format " +
                 formatNumber(version.asNumber(), ",") + "); diese Version liest Format " +
                 std::to_string(SheetVersion) + ".");
    // Comes after the version check on purpose: a sheet of a newer format may hold unknown fields,
    // and the teacher should then hear about the version, not about the first strange field.
    allowOnly(document, "", {"format", "version", "title", "description", "author", "tasks"}, true);
    Sheet sheet;
    sheet.title = requiredText(document, "", "title", MaxTitleLength);
    sheet.description = optionalText(document, "", "description", MaxTextLength);
    // Checked but not kept as a member of its own; the author remains available in
    // `sheet.document`.
    optionalText(document, "", "author", MaxTitleLength);
    const json::Value& tasks = required(document, "", "tasks", json::Value::Type::Array);
    checkCount(tasks, "tasks", 1, MaxTasks, "Aufgaben");
    // The argument is evaluated before push_back changes the list, so each task sees exactly those
    // before it: the third is read with two earlier tasks.
    for (std::size_t k = 0; k < tasks.items().size(); ++k)
        sheet.tasks.push_back(readTask(tasks.items()[k], indexed("tasks", k), sheet.tasks));
    sheet.document = document;
    return sheet;
}

} // namespace

Expression::Words wordsOfName(const std::vector<Task>& tasks, std::size_t task, const std::string& name) {
    // Copies the tasks before the given one so that numbers and lookups match those used while
    // reading. `task` must be a valid index. The copy outlives the temporary scope, and the words
    // are returned by value.
    const std::vector<Task> earlier(tasks.begin(), tasks.begin() + static_cast<std::ptrdiff_t>(task));
    return NameScope(earlier, tasks.at(task), tasks.at(task).steps.size()).words(name);
}

std::variant<Sheet, SheetError> sheetFromJson(const json::Value& document) {
    try {
        return readDocument(document);
    } catch (const FieldError& error) {
        return SheetError{error.at, error.field, error.message};
    }
}

std::variant<Sheet, SheetError> readSheet(std::string_view text) {
    // Tested before parsing, so an oversized text costs no work. Exactly 1024 * 1024 bytes are
    // still accepted.
    if (text.size() > MaxSheetBytes)
        return SheetError{{}, "", "Die Datei ist zu groß für ein Aufgabenblatt (höchstens 1 MB)."};
    auto parsed = json::parse(text);
    // A syntax error has a position but no field, since the text has no structure yet in which a
    // task could be named.
    if (auto* error = std::get_if<json::ParseError>(&parsed))
        return SheetError{error->at, "", error->message};
    return sheetFromJson(std::get<json::Value>(parsed));
}

} // namespace wb::lesson
