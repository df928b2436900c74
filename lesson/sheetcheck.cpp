// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/sheetcheck.h"

#include "lesson/lesson.h"
#include "physics/constants.h"
#include "physics/fit.h"
#include "physics/update.h"

#include <algorithm>
#include <map>

namespace wb::lesson {
namespace {

// What each quantity can be anywhere within the sliders' ranges.
const std::map<std::string, Expression::Domain, std::less<>>& quantityDomains() {
    // Built once, on the first call, and shared from then on. The names mond and gas get no entry,
    // so domainOf reports no domain for them.
    static const auto domains = [] {
        std::map<std::string, Expression::Domain, std::less<>> d;
        for (std::size_t k = 0; k < 4; ++k)
            d["slider" + std::to_string(k + 1)] = {
                double(sliders::Ranges[k].minimum), double(sliders::Ranges[k].maximum), {}};
        // Each parameter grows with its slider.
        sliders::Positions lowest{}, highest{};
        // These two corners bound the parameters only as long as each one rises with its own
        // slider; a parameter that fell or turned within the range would need another way to find
        // its limits.
        for (std::size_t k = 0; k < 4; ++k)
            lowest[k] = sliders::Ranges[k].minimum, highest[k] = sliders::Ranges[k].maximum;
        const ModelState low = fit::stateAt(lowest, HaloLaw::Isothermal);
        const ModelState high = fit::stateAt(highest, HaloLaw::Isothermal);
        using constants::MetresPerKiloparsec;
        d["disk_density"] = {double(low.Rho0D), double(high.Rho0D), {}};
        d["disk_scale"] = {double(low.AD / MetresPerKiloparsec), double(high.AD / MetresPerKiloparsec), {}};
        d["halo_density"] = {double(low.Rho0H), double(high.Rho0H), {}};
        d["halo_scale"] = {double(low.AH / MetresPerKiloparsec), double(high.AH / MetresPerKiloparsec), {}};
        std::vector<std::string> laws;
        for (const HaloLaw law : AllHaloLaws)
            laws.emplace_back(lawKey(law));
        d["law"].texts = laws;
        d["diagram"].texts = {"velocity", "mass", "density"};
        d["verdict"].texts = {"within_errors", "roughly", "no_fit"};
        // Only the lower limit is set here; the upper one keeps the default of Domain.
        for (const char* positive : {"chi2nu", "rms", "mond_chi2nu", "disk_mass", "halo_mass"})
            d[positive].low = 0.0;
        for (const char* share : {"disk_share", "halo_share", "gas_share"})
            d[share] = {0.0, 100.0, {}};
        const double gas = double(budgetGasMass() / constants::KgPerMassUnit);
        // The gas mass does not depend on the sliders, so its range is a single point.
        d["gas_mass"] = {gas, gas, {}};
        // A copy of the first slider's range, so it has to come after the loop that fills the
        // sliders.
        d["max_disk_slider"] = d["slider1"];
        return d;
    }();
    return domains;
}

// The domain of a name as a condition of task `task` reads it.
std::optional<Expression::Domain> domainOf(const std::vector<Task>& tasks, std::size_t task,
                                           const std::string& name) {
    // The last part of a dotted name decides: a value kept from an earlier task or step has the
    // same range as the bare quantity. The name "input" has no entry and gives no domain.
    const std::vector<std::string> parts = nameParts(name);
    if (parts.back() == "prediction") {
        // A bare "prediction" means the task being read; with a prefix, the first part is compared
        // with the task ids. An id that matches none leaves the task itself as owner.
        const Task* owner = &tasks[task];
        if (parts.size() > 1)
            for (const Task& t : tasks)
                if (t.id == parts[0]) owner = &t;
        if (!owner->prediction) return std::nullopt;
        const Prediction& p = *owner->prediction;
        // Choices are numbered from 1, so three choices give the range 1 to 3.
        if (!p.numeric()) return Expression::Domain{1.0, double(p.choices.size()), {}};
        Expression::Domain d;
        if (p.minimum) d.low = *p.minimum;
        if (p.maximum) d.high = *p.maximum;
        return d;
    }
    const auto& domains = quantityDomains();
    if (const auto it = domains.find(parts.back()); it != domains.end()) return it->second;
    return std::nullopt;
}

// The way through a sheet along its worked solutions.
class Walk {
public:
    // Evaluates only when the settings differ from the last ones. The reference leads to the one
    // stored result, so a later call with other settings overwrites what an earlier caller still
    // holds; finish with one result before asking for the next.
    const Values& at(const Settings& settings) {
        if (!shownFor_ || !(*shownFor_ == settings)) {
            quantities_ = evaluator_.evaluate(settings);
            shownFor_ = settings;
        }
        return quantities_;
    }

    // A name as the task's conditions read it, with what the student entered.
    Value lookup(const Values& quantities, const std::string& name, std::optional<double> prediction,
                 std::optional<double> input) const {
        // What the student enters comes first, then the quantities at the current settings, then
        // the values kept from earlier steps and tasks. A bare "chi2nu" therefore reads the
        // present, a dotted name the past. A name found nowhere is an empty Value.
        if (name == "prediction") return prediction ? Value(*prediction) : Value();
        if (name == "input") return input ? Value(*input) : Value();
        if (const auto it = quantities.find(name); it != quantities.end()) return it->second;
        if (const auto it = kept_.find(name); it != kept_.end()) return it->second;
        return {};
    }

    void keep(const std::string& prefix, const Values& quantities) {
        // Goes through the full list rather than the map, so a quantity unknown this time is
        // stored as empty and cannot survive from an earlier keep under the same prefix. The
        // prefix "t1." stores "t1.chi2nu" and so on.
        for (const QuantityInfo& info : quantityList()) {
            const auto it = quantities.find(info.name);
            kept_[prefix + info.name] = it == quantities.end() ? Value{} : it->second;
        }
    }
    void keepValue(const std::string& name, Value value) { kept_[name] = std::move(value); }
    // Handed out for writing, because walk takes a copy of the kept values and later puts it back.
    Values& kept() { return kept_; }

private:
    // Lives as long as the walk, so solutions that share the disk's scale slider and the gas
    // switch share one maximum disk search.
    QuantityEvaluator evaluator_;
    std::optional<Settings> shownFor_;
    Values quantities_;
    Values kept_;
};

std::string taskPlace(std::size_t task) {
    return "Aufgabe " + std::to_string(task + 1);
}

// The step is named only where there is more than one: "Aufgabe 4" for a task with a single step,
// "Aufgabe 4, Schritt 1" otherwise. Indices count from 0, the text from 1.
std::string stepPlace(const Task& task, std::size_t taskIndex, std::size_t step) {
    return taskPlace(taskIndex) + (task.steps.size() > 1 ? ", Schritt " + std::to_string(step + 1) : "");
}

bool allHold(const Step& step, const std::function<Value(const std::string&)>& lookup) {
    return std::all_of(step.conditions.begin(), step.conditions.end(),
                       [&](const Condition& c) { return c.check.holds(lookup); });
}

// Walks the sheet; the warnings and the key are both what it finds.
struct Findings {
    // Grouped by task in sheet order; within a task, steps done at the start come first, then
    // impossible conditions, worked solutions and the prediction.
    std::vector<SheetWarning> warnings;
    std::vector<TaskKey> keys;
};

// Takes each task through four passes: steps already done at the start, conditions that can never
// hold, the worked solutions, and the prediction. Two things carry over to the next task: the
// settings where it begins and the values kept under task and step names. The tasks therefore have
// to be walked in sheet order.
Findings walk(const Sheet& sheet, const std::string& separator) {
    Findings found;
    Walk walk;
    Settings begin; // where the window opens
    for (std::size_t k = 0; k < sheet.tasks.size(); ++k) {
        const Task& task = sheet.tasks[k];
        const auto namer = [&](const std::string& name) { return wordsOfName(sheet.tasks, k, name); };

        // Where the task begins, before the student enters anything: the
        // steps that hold there are done at once (the later ones reading
        // what the earlier kept).
        {
            const Values& q = walk.at(begin);
            // What this pass keeps is provisional, taken where the task begins. It is undone at
            // the end of the pass, so that the worked solutions start from the values of the
            // earlier tasks alone.
            const Values before = walk.kept();
            // Prediction and input are both unknown here, since the student has entered nothing
            // yet.
            const auto lookup = [&](const std::string& name) { return walk.lookup(q, name, {}, {}); };
            // Stops at the first step that does not hold, because the student cannot be past it.
            // With steps 1 and 3 holding but not 2, only step 1 is reported.
            for (std::size_t s = 0; s < task.steps.size() && allHold(task.steps[s], lookup); ++s) {
                const Step& step = task.steps[s];
                found.warnings.push_back(
                    {step.conditions.front().at, stepPlace(task, k, s),
                     std::string("Die Bedingungen gelten schon dort, wo die Aufgabe beginnt (") +
                         settingsInWords(begin) + "): " +
                         (task.confirm ? "Ein Druck auf „Prüfen“ genügt, ohne etwas zu tun."
                                       : "Der Schritt ist erledigt, sobald die Vorhersage abgegeben ist.")});
                // Only a step with an id can be named by later conditions, so only such a step is
                // kept.
                if (!step.id.empty()) walk.keep(task.id + "." + step.id + ".", q);
            }
            walk.kept() = before;
        }

        // Conditions no position can make true.
        const auto domains = [&](const std::string& name) { return domainOf(sheet.tasks, k, name); };
        // Each condition is judged alone and against its ranges, not at any settings. Two
        // conditions that are possible singly but exclude each other are not reported by this
        // pass.
        for (std::size_t s = 0; s < task.steps.size(); ++s)
            for (std::size_t c = 0; c < task.steps[s].conditions.size(); ++c) {
                const Condition& condition = task.steps[s].conditions[c];
                if (const auto why = condition.check.neverHolds(domains))
                    found.warnings.push_back({condition.at,
                                              stepPlace(task, k, s) + ", Bedingung " + std::to_string(c + 1),
                                              "Die Bedingung kann nie erfüllt sein: " + *why});
            }

        // Along the worked solutions, step by step. A step without one of its
        // own is done on the way to the next step's.
        std::vector<const Solution*> solutions(task.steps.size(), nullptr);
        // Runs from the last step to the first so that a step without a solution can take over the
        // one already found for its successor. With three steps and a solution on the second only,
        // the first two share it and the third has none. The pointers lead into the sheet.
        for (std::size_t s = task.steps.size(); s-- > 0;)
            solutions[s] = task.steps[s].solution      ? &*task.steps[s].solution
                           : s + 1 < task.steps.size() ? solutions[s + 1]
                                                       : nullptr;
        TaskKey key;
        // Holds the input of the latest solution met. A solution without an input clears it, while
        // a step without any solution leaves it as it was.
        std::optional<double> input;
        for (std::size_t s = 0; s < task.steps.size(); ++s) {
            const Step& step = task.steps[s];
            const Solution* solution = solutions[s];
            // The step's text is filled in only when the task has several steps; with one step it
            // stays empty.
            StepKey stepKey{task.steps.size() > 1 ? step.text : std::string(),
                            solution ? std::optional<Solution>(*solution) : std::nullopt,
                            {}};
            const Values* q = solution ? &walk.at(solution->settings) : nullptr;
            if (solution) input = solution->input;
            const auto lookup = [&](const std::string& name) {
                // Without a solution every name is unknown. With one, the input is known but the
                // prediction is not, as a worked solution makes no prediction.
                return q ? walk.lookup(*q, name, {}, input) : Value{};
            };
            for (std::size_t c = 0; c < step.conditions.size(); ++c) {
                const Condition& condition = step.conditions[c];
                ConditionKey ck{condition.text, condition.check.describe(namer), std::nullopt, {}};
                if (q) {
                    const Value result = condition.check.evaluate(lookup);
                    // Only a boolean result counts as an answer; anything else leaves holds
                    // without a value, which the key reports as undecided.
                    if (const bool* b = std::get_if<bool>(&result)) ck.holds = *b;
                    Values read;
                    // The numbers shown are fetched through the same lookup that judged the
                    // condition, so the key cannot show other values than those that decided it.
                    for (const std::string& name : condition.check.names())
                        read[name] = lookup(name);
                    ck.values = valuesRead(sheet.tasks, k, condition.check, read, separator);
                    // An undecided condition does not compare equal to false, so a warning is
                    // given only for one that definitely fails.
                    if (ck.holds == false)
                        found.warnings.push_back(
                            {solution->at, stepPlace(task, k, s) + ", Musterlösung",
                             "Die Musterlösung erfüllt Bedingung " + std::to_string(c + 1) + " nicht (" +
                                 ck.words + (ck.values.empty() ? "" : "; dort: " + ck.values) + ")."});
                }
                stepKey.conditions.push_back(std::move(ck));
            }
            // Kept after the step's own conditions are judged, so that later steps and tasks can
            // read it by its dotted name.
            if (q && !step.id.empty()) walk.keep(task.id + "." + step.id + ".", *q);
            key.steps.push_back(std::move(stepKey));
        }
        // Steps inherit a solution only from later ones, so this is set only if the last step has
        // a solution of its own. A task whose first step alone has one counts as having no end:
        // nothing is kept under the task's name.
        const Solution* last = solutions.back();
        const Values* end = last ? &walk.at(last->settings) : nullptr;
        if (end) {
            // The task's own prefix holds its end state, which both later tasks and the judging of
            // the prediction below read.
            walk.keep(task.id + ".", *end);
            walk.keepValue(task.id + ".input", input ? Value(*input) : Value());
        }

        // Which prediction is right, judged with the values when the task is done.
        if (task.prediction && task.prediction->correct) {
            const Expression& correct = *task.prediction->correct;
            key.correct = correct.describe(namer);
            // Bare names are read from the values kept at the task's end: "chi2nu" in a task "t2"
            // becomes "t2.chi2nu". Dotted names are looked up as they stand. For a task without an
            // end the bare ones are unknown.
            const auto doneValue = [&](const std::string& name, std::optional<double> prediction) -> Value {
                if (name == "prediction") return prediction ? Value(*prediction) : Value();
                if (name == "input") return input ? Value(*input) : Value();
                const auto& kept = walk.kept();
                const auto it = kept.find(name.find('.') == std::string::npos ? task.id + "." + name : name);
                return it == kept.end() ? Value{} : it->second;
            };
            Values read;
            // The prediction itself is passed as unknown here, because this only collects the
            // numbers shown beside the rule, not a verdict on one answer.
            for (const std::string& name : correct.names())
                read[name] = doneValue(name, {});
            key.correctValues = valuesRead(sheet.tasks, k, correct, read, separator);
            if (!task.prediction->numeric()) {
                bool allKnown = true;
                // Tries each choice as if the student had picked it; several may count as right.
                // Numbering starts at 1, as in domainOf.
                for (int choice = 1; choice <= static_cast<int>(task.prediction->choices.size()); ++choice) {
                    const Value result =
                        correct.evaluate([&](const std::string& name) { return doneValue(name, choice); });
                    const bool* b = std::get_if<bool>(&result);
                    // One undecided choice is enough to hold back the warning, since that choice
                    // might be the right one once its values are known.
                    allKnown = allKnown && b;
                    if (b && *b) key.correctChoices.push_back(choice);
                }
                if (allKnown && key.correctChoices.empty())
                    found.warnings.push_back(
                        {task.at, taskPlace(k) + ", Vorhersage",
                         "Keine der Antworten gilt nach „correct“ als richtig (" + key.correct + ")."});
            }
        }
        found.keys.push_back(std::move(key));
        // The next task starts from this end, or from the window's opening state if there is none.
        begin = last ? last->settings : Settings{};
    }
    return found;
}

} // namespace

std::vector<SheetWarning> sheetWarnings(const Sheet& sheet) {
    // The decimal separator matters here too, because a warning about a worked solution quotes the
    // numbers read there; the messages are German, hence the comma.
    return walk(sheet, ",").warnings;
}

std::vector<TaskKey> answerKey(const Sheet& sheet, const std::string& decimalSeparator) {
    // Runs the whole walk anew and drops its warnings; asking for both results evaluates the sheet
    // twice.
    return walk(sheet, decimalSeparator).keys;
}

std::string settingsInWords(const Settings& settings) {
    std::string text = "Schieber ";
    for (std::size_t k = 0; k < 4; ++k) {
        const int p = settings.positions[k];
        // Negative positions get a true minus sign in front of the digits of the absolute value,
        // not the hyphen std::to_string would write: -380 becomes "−380".
        text += (k ? ", " : "") + (p < 0 ? "−" + std::to_string(-p) : std::to_string(p));
    }
    switch (settings.law) {
    case HaloLaw::Isothermal:
        text += "; isotherme Gaskugel";
        break;
    case HaloLaw::Nfw:
        text += "; Navarro-Frenk-White";
        break;
    case HaloLaw::Burkert:
        text += "; Burkert";
        break;
    }
    // Any text other than "mass" and "density" is described as the velocity diagram.
    text += settings.diagram == "mass"      ? "; Diagramm Massen (kumulativ)"
            : settings.diagram == "density" ? "; Diagramm Dichtefunktionen"
                                            : "; Diagramm Rotationsgeschwindigkeit";
    if (settings.mond) text += "; MOND-Vergleich an";
    if (settings.gas) text += "; mit Gas (HI)";
    return text;
}

SheetCheck checkSheetText(std::string_view text) {
    SheetCheck check;
    auto read = readSheet(text);
    // A sheet that cannot be read returns at once with only the error set; the title stays empty
    // and the task count 0, so check.error has to be looked at first.
    if (auto* error = std::get_if<SheetError>(&read)) {
        check.error = std::move(*error);
        return check;
    }
    const Sheet& sheet = std::get<Sheet>(read);
    check.title = sheet.title;
    check.tasks = static_cast<int>(sheet.tasks.size());
    check.warnings = sheetWarnings(sheet);
    return check;
}

std::vector<std::string> checkReport(const SheetCheck& check) {
    // With an error the report is this single line, as there are no warnings to list.
    if (check.error) return {"Das Aufgabenblatt lässt sich nicht öffnen. Fehler: " + check.error->text()};
    const std::size_t n = check.warnings.size();
    // The heading ends with a full stop when nothing follows and with a colon when warnings do,
    // and it gets singular and plural right for both tasks and warnings.
    std::vector<std::string> lines{"Das Aufgabenblatt „" + check.title + "“ lässt sich öffnen (" +
                                   std::to_string(check.tasks) +
                                   (check.tasks == 1 ? " Aufgabe" : " Aufgaben") +
                                   (n == 0   ? ", keine Warnungen)."
                                    : n == 1 ? ", 1 Warnung):"
                                             : ", " + std::to_string(n) + " Warnungen):")};
    for (const SheetWarning& warning : check.warnings)
        lines.push_back("Warnung: " + warning.text());
    return lines;
}

} // namespace wb::lesson
