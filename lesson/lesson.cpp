// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/lesson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace wb::lesson {

// Leads a student through a task sheet and turns the outcome into report text. progress_ runs
// parallel to sheet_.tasks; its size is read from sheet_, which must therefore stay declared
// before it. A prediction, where a task has one, opens the activity; check() then completes steps
// in order and copies quantities into kept_. From there lookup() serves conditions of later steps
// and tasks, and predictionCameTrue() judges the prediction. report() gathers this state into one
// TaskReport per task, and reportSections() formats those as lines.
Lesson::Lesson(Sheet sheet) : sheet_(std::move(sheet)), progress_(sheet_.tasks.size()) {}

void Lesson::setCurrent(int index) {
    // Without tasks the upper bound would be -1, and std::clamp must not get a bound below its
    // lower one; the inner max makes it 0.
    current_ = std::clamp(index, 0, std::max(0, taskCount() - 1));
}

bool Lesson::activityOpen(int index) const {
    return !task(index).prediction || progress(index).predicted();
}

bool Lesson::conditionsMet(int index) const {
    // Steps are completed strictly in order, so the count alone tells which ones are finished.
    return progress(index).stepsDone >= static_cast<int>(task(index).steps.size());
}

bool Lesson::done(int index) const {
    if (!conditionsMet(index)) return false;
    if (task(index).question.empty()) return true;
    // An answer of nothing but white space does not count. This is worked out anew on each call,
    // so a task stops being done when its answer is cleared, although its conditions stay met.
    return progress(index).answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

int Lesson::hintsShown(int index) const {
    // With three hints, five failed attempts still show three.
    return std::min(progress(index).failedAttempts, static_cast<int>(task(index).hints.size()));
}

bool Lesson::predictChoice(int index, int choice) {
    const Task& t = task(index);
    TaskProgress& p = progress_.at(static_cast<std::size_t>(index));
    // A prediction that stands is never overwritten here; a second one is turned down and the
    // first remains.
    if (!t.prediction || t.prediction->numeric() || p.predicted()) return false;
    if (choice < 1 || choice > static_cast<int>(t.prediction->choices.size())) return false;
    p.choice = choice;
    // Kept at once, not when the task is completed, so that conditions elsewhere can read it: for
    // a task with the id "a1" the name is "a1.prediction". The choice is stored as a number, as
    // lookup() returns it.
    kept_[t.id + ".prediction"] = static_cast<double>(choice);
    return true;
}

// Returns the reason for a refusal; nullopt means that the prediction has been accepted and is now
// fixed.
std::optional<std::string> Lesson::predictNumber(int index, double number) {
    const Task& t = task(index);
    TaskProgress& p = progress_.at(static_cast<std::size_t>(index));
    if (!t.prediction || !t.prediction->numeric())
        return std::string("Diese Aufgabe fragt nach keiner Zahl.");
    if (p.predicted()) return std::string("Die Vorhersage steht schon fest.");
    const auto& pr = *t.prediction;
    // Either limit may be absent, and a number equal to a limit is accepted.
    if ((pr.minimum && number < *pr.minimum) || (pr.maximum && number > *pr.maximum)) {
        if (pr.minimum && pr.maximum)
            return "Bitte eine Zahl von " + formatNumber(*pr.minimum, ",") + " bis " +
                   formatNumber(*pr.maximum, ",") + " eingeben.";
        if (pr.minimum) return "Bitte eine Zahl ab " + formatNumber(*pr.minimum, ",") + " eingeben.";
        // Reached only with a maximum and no minimum, so the maximum is certain to be there.
        return "Bitte eine Zahl bis " + formatNumber(*pr.maximum, ",") + " eingeben.";
    }
    p.number = number;
    kept_[t.id + ".prediction"] = number;
    return std::nullopt;
}

void Lesson::setInput(int index, std::string text) {
    // The text is stored as typed even if it is no number; inputNumber() parses it anew whenever
    // it is asked.
    progress_.at(static_cast<std::size_t>(index)).input = std::move(text);
}

void Lesson::setAnswer(int index, std::string text) {
    progress_.at(static_cast<std::size_t>(index)).answer = std::move(text);
}

std::optional<double> Lesson::inputNumber(int index) const {
    return parseNumber(progress(index).input);
}

// The task's own "prediction" and "input" come first, then the current quantities, then the kept
// values. An empty Value means that the name is not known at present.
Value Lesson::lookup(int index, const Values& quantities, const std::string& name) const {
    const TaskProgress& p = progress(index);
    // Returns even when nothing has been predicted, so a quantity or kept value of the same name
    // cannot stand in for the prediction.
    if (name == "prediction") {
        if (p.choice) return static_cast<double>(*p.choice);
        if (p.number) return *p.number;
        return {};
    }
    if (name == "input") {
        if (const auto number = inputNumber(index)) return *number;
        return {};
    }
    // A name present among the quantities wins even if its value is empty; the kept values are not
    // asked then.
    if (const auto it = quantities.find(name); it != quantities.end()) return it->second;
    if (const auto it = kept_.find(name); it != kept_.end()) return it->second;
    return {};
}

void Lesson::keep(const std::string& prefix, const Values& quantities) {
    // Runs over the list of known quantities and not over those passed in, so one that is absent
    // now is written as empty and cannot leave an older value under the same name.
    for (const QuantityInfo& info : quantityList()) {
        const auto it = quantities.find(info.name);
        kept_[prefix + info.name] = it == quantities.end() ? Value{} : it->second;
    }
}

CheckResult Lesson::check(int index, const Values& quantities, bool attempt) {
    CheckResult result;
    // Returns an empty result, so an attempt made too early or after completion is not counted as
    // failed.
    if (!activityOpen(index) || conditionsMet(index)) return result;
    const Task& t = task(index);
    // Such a task is done when the student says so.
    if (t.confirm && !attempt) return result;
    TaskProgress& p = progress_.at(static_cast<std::size_t>(index));
    // Reads kept_ as it stands at the moment of the call, so a step can use what the step before
    // it has just stored in this same check.
    const auto lookupHere = [&](const std::string& name) { return lookup(index, quantities, name); };
    // One call can complete several steps under the same quantities. If steps 1 and 2 of three
    // hold and step 3 does not, stepsCompleted is 2 and the loop ends there.
    while (p.stepsDone < static_cast<int>(t.steps.size())) {
        const Step& step = t.steps[static_cast<std::size_t>(p.stepsDone)];
        // std::all_of is true for an empty range, so a step without conditions is completed as
        // soon as it is reached.
        const bool holds = std::all_of(step.conditions.begin(), step.conditions.end(),
                                       [&](const Condition& c) { return c.check.holds(lookupHere); });
        if (!holds) break;
        // The names carry task and step: quantity "x" in step "s1" of task "a1" becomes "a1.s1.x".
        // A step without an id leaves no values of its own.
        if (!step.id.empty()) keep(t.id + "." + step.id + ".", quantities);
        // The values are recorded now, because the quantities may have changed by the time
        // report() prints what the conditions read.
        Values read;
        for (const Condition& c : step.conditions)
            for (const std::string& name : c.check.names())
                read[name] = lookupHere(name);
        p.metValues.push_back(std::move(read));
        ++p.stepsDone;
        ++result.stepsCompleted;
    }
    // True here only when this call completed the last step, since a task already met returned at
    // the top. The values under the bare task id are therefore those of the moment of completion
    // and are not overwritten by later checks.
    if (conditionsMet(index)) {
        keep(t.id + ".", quantities);
        // Text that is no number leaves the name out of kept_, and lookup() then gives an empty
        // value for it.
        if (const auto number = inputNumber(index)) kept_[t.id + ".input"] = *number;
        // An attempt that completes at least one step is not a failed one, even if the task stays
        // open.
        result.taskCompleted = true;
    } else if (attempt && result.stepsCompleted == 0) {
        ++p.failedAttempts;
        result.failedAttempt = true;
    }
    return result;
}

int Lesson::shownStep(int index) const {
    const int steps = static_cast<int>(task(index).steps.size());
    // stepsDone is also the index of the open step. After the last of three steps it is 3, one
    // past the end, and is brought back to 2.
    return std::min(progress(index).stepsDone, steps - 1);
}

std::vector<Mark> Lesson::marks(int index, const Values& quantities) const {
    const Step& step = task(index).steps[static_cast<std::size_t>(shownStep(index))];
    std::vector<Mark> marks;
    // Once the task is met, its conditions are not evaluated again; quantities that have changed
    // since would otherwise show finished work as unmet.
    if (conditionsMet(index)) {
        marks.assign(step.conditions.size(), Mark::Met);
        return marks;
    }
    const auto lookupHere = [&](const std::string& name) { return lookup(index, quantities, name); };
    for (const Condition& condition : step.conditions) {
        const Value value = condition.check.evaluate(lookupHere);
        const bool* b = std::get_if<bool>(&value);
        // A result that is not a bool means that the condition could not be decided from the
        // values at hand, which is different from not being met.
        marks.push_back(!b ? Mark::Unknown : *b ? Mark::Met : Mark::NotMet);
    }
    return marks;
}

std::optional<bool> Lesson::predictionCameTrue(int index) const {
    const Task& t = task(index);
    const TaskProgress& p = progress(index);
    // Empty also means "cannot be told yet"; callers must not read it as a wrong prediction.
    if (!t.prediction || !t.prediction->correct || !p.predicted() || !conditionsMet(index))
        return std::nullopt;
    // The values when the task was done.
    const Value result = t.prediction->correct->evaluate([&](const std::string& name) -> Value {
        // The prediction and the input come from the task's progress, so no quantities are needed
        // for them.
        if (name == "prediction" || name == "input") return lookup(index, {}, name);
        // A plain name means this task's own value at completion: "x" in task "a1" is looked up as
        // "a1.x". A name with a dot already says whose value it is and is used unchanged.
        const auto kept = kept_.find(name.find('.') == std::string::npos ? t.id + "." + name : name);
        return kept == kept_.end() ? Value{} : kept->second;
    });
    if (const bool* b = std::get_if<bool>(&result)) return *b;
    return std::nullopt;
}

bool Lesson::restore(Snapshot snapshot) {
    // Progress is matched to tasks by index alone, so the counts must agree before the loop may
    // use sheet_.tasks[k].
    if (snapshot.progress.size() != progress_.size()) return false;
    for (std::size_t k = 0; k < snapshot.progress.size(); ++k) {
        const Task& t = sheet_.tasks[k];
        const TaskProgress& p = snapshot.progress[k];
        // There may be fewer recorded values than steps done; report() then prints those steps
        // without values.
        if (p.stepsDone < 0 || p.stepsDone > static_cast<int>(t.steps.size()) || p.failedAttempts < 0 ||
            p.metValues.size() > static_cast<std::size_t>(p.stepsDone))
            return false;
        // report() reads the chosen text at choice - 1 without testing it again, so a choice
        // outside the list, or one for a task that offers none, must stop here.
        if (p.choice && (!t.prediction || t.prediction->numeric() || *p.choice < 1 ||
                         *p.choice > static_cast<int>(t.prediction->choices.size())))
            return false;
        // For the same reason a number needs a numeric prediction: report() takes the unit from
        // it.
        if (p.number && (!t.prediction || !t.prediction->numeric())) return false;
        if (p.choice && p.number) return false;
        // Nothing of the activity happens before the prediction.
        if (t.prediction && !p.predicted() && (p.stepsDone > 0 || p.failedAttempts > 0)) return false;
    }
    if (snapshot.current < 0 || snapshot.current >= taskCount()) return false;
    // Everything has been checked by now. No assignment may move above the last check, or a
    // refused snapshot would leave the lesson half changed.
    progress_ = std::move(snapshot.progress);
    kept_ = std::move(snapshot.kept);
    current_ = snapshot.current;
    return true;
}

namespace {

// Each line of a text, indented.
void addIndented(std::vector<std::string>& lines, const std::string& indent, const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        // Text that ends in a newline yields one more line, holding just the indent; start may
        // then equal the length, which substr() allows.
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Takes off the carriage return of a Windows line end, which would otherwise stay in the
        // report line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(indent + line);
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

std::string withUnit(const std::string& number, const std::string& unit) {
    return unit.empty() ? number : number + " " + unit;
}

// Rounded to three significant digits.
double threeDigits(double value) {
    char buffer[32];
    // Rounds by way of decimal text: 1234.5 becomes "1.23e+03" and is read back as 1230. The
    // buffer is not null-terminated, so the end pointer has to be passed on.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 3);
    double rounded = value;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

} // namespace

std::string reportNumber(double value, const std::string& separator) {
    // Zero is handled here because it has no logarithm. Sizes from 0.001 up to, but not including,
    // a million are written without a power of ten.
    if (value == 0.0 || (std::fabs(value) >= 1e-3 && std::fabs(value) < 1e6))
        return formatNumber(threeDigits(value), separator);
    // Rounding down, not towards zero, keeps the mantissa at 1 or more for small numbers: 6.26e-22
    // has the logarithm -21.2, which gives the exponent -22 and the mantissa 6.26 instead of
    // 0.626.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const double mantissa = value / std::pow(10.0, exponent);
    // Strings and not characters, since each superscript digit takes several bytes in UTF-8. The
    // table has no sign, so the absolute exponent is spelled out and the minus added separately.
    static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string power;
    for (const char c : std::to_string(std::abs(exponent)))
        power += digits[c - '0'];
    return formatNumber(threeDigits(mantissa), separator) + " · 10" + (exponent < 0 ? "⁻" : "") + power;
}

std::string valuesRead(const std::vector<Task>& tasks, std::size_t task, const Expression& check,
                       const Values& values, const std::string& separator) {
    std::string text;
    for (const std::string& name : check.names()) {
        const auto value = values.find(name);
        // Names without a recorded value, and below those whose value is not a number, are passed
        // over; the result can be empty.
        if (value == values.end()) continue;
        const double* x = std::get_if<double>(&value->second);
        if (!x) continue;
        const Expression::Words w = wordsOfName(tasks, task, name);
        text += (text.empty() ? "" : "; ") + w.words + " = " + withUnit(reportNumber(*x, separator), w.unit);
    }
    return text;
}

std::vector<TaskReport> Lesson::report(const std::string& separator) const {
    std::vector<TaskReport> reports;
    for (int k = 0; k < taskCount(); ++k) {
        const Task& t = task(k);
        const TaskProgress& p = progress(k);
        TaskReport r;
        r.number = k + 1;
        r.title = t.title;
        // Any trace of work counts as begun, even a typed number that was never checked.
        const bool begun =
            p.predicted() || p.stepsDone > 0 || p.failedAttempts > 0 || !p.answer.empty() || !p.input.empty();
        r.state = done(k) ? TaskReport::State::Done
                  : begun ? TaskReport::State::Begun
                          : TaskReport::State::NotBegun;
        r.asksPrediction = t.prediction.has_value();
        // Choices count from 1 and the list from 0. A stored choice implies that the task has a
        // prediction and that the index fits; predictChoice() and restore() see to that.
        if (p.choice) r.prediction = t.prediction->choices[static_cast<std::size_t>(*p.choice - 1)];
        if (p.number) r.prediction = withUnit(formatNumber(*p.number, separator), t.prediction->unit);
        r.predictionCameTrue = predictionCameTrue(k);
        for (std::size_t s = 0; s < t.steps.size(); ++s) {
            const Step& step = t.steps[s];
            TaskReport::StepReport sr;
            sr.text = t.steps.size() > 1 ? step.text : std::string();
            sr.done = static_cast<int>(s) < p.stepsDone;
            for (const Condition& condition : step.conditions) {
                // A check takes its mark from the whole step, because no current quantities are
                // known here: in an open step all conditions appear as unmet, even if some would
                // hold right now.
                TaskReport::Check check{condition.text, sr.done, {}};
                // Progress taken over by restore() may hold fewer recorded values than finished
                // steps, so the index is tested as well.
                if (sr.done && s < p.metValues.size())
                    check.values = valuesRead(sheet_.tasks, static_cast<std::size_t>(k), condition.check,
                                              p.metValues[s], separator);
                sr.checks.push_back(std::move(check));
            }
            r.steps.push_back(std::move(sr));
        }
        if (t.input) {
            r.inputLabel = t.input->label;
            const auto number = inputNumber(k);
            // A readable number is written anew with the report's separator; other text appears as
            // the student typed it.
            if (!p.input.empty())
                r.input = withUnit(number ? formatNumber(*number, separator) : p.input, t.input->unit);
        }
        r.question = t.question;
        // A blank answer is reported as empty, so the sheet prints "(keine)" for it; any other
        // answer keeps its spaces and line breaks.
        r.answer = p.answer.find_first_not_of(" \t\r\n") == std::string::npos ? std::string() : p.answer;
        r.hintsShown = hintsShown(k);
        r.hintCount = static_cast<int>(t.hints.size());
        r.failedAttempts = p.failedAttempts;
        r.explained = conditionsMet(k) && !t.explanation.empty();
        reports.push_back(std::move(r));
    }
    return reports;
}

std::vector<ReportSection> Lesson::reportSections(const std::string& separator) const {
    std::vector<ReportSection> sections;
    int finished = 0;
    // Each true adds 1, so this counts the finished tasks.
    for (int k = 0; k < taskCount(); ++k)
        finished += done(k);
    sections.push_back(
        {"Aufgabenblatt „" + sheet_.title + "“",
         {std::to_string(finished) + " von " + std::to_string(taskCount()) + " Aufgaben erledigt."}});
    for (const TaskReport& r : report(separator)) {
        ReportSection section;
        section.title = "Aufgabe " + std::to_string(r.number) + ": " + r.title + " – " +
                        (r.state == TaskReport::State::Done    ? "erledigt"
                         : r.state == TaskReport::State::Begun ? "begonnen"
                                                               : "nicht begonnen");
        std::vector<std::string>& lines = section.lines;
        // An untouched task gets a single line; its steps, hints and question are left out.
        if (r.state == TaskReport::State::NotBegun) {
            lines.push_back("Nicht begonnen.");
            sections.push_back(std::move(section));
            continue;
        }
        if (r.asksPrediction) {
            std::string predicted = r.prediction.empty() ? "(keine abgegeben)" : r.prediction;
            // Nothing is added while the outcome cannot be told, for instance before the
            // conditions have been met.
            if (r.predictionCameTrue) predicted += *r.predictionCameTrue ? " – traf zu" : " – traf nicht zu";
            lines.push_back("Vorhersage: " + predicted);
        }
        // Before the prediction nothing of the task counted.
        if (!r.asksPrediction || !r.prediction.empty()) {
            // A single step gets no "Schritt" heading, and its checks are then not indented
            // either.
            const bool several = r.steps.size() > 1;
            for (std::size_t s = 0; s < r.steps.size(); ++s) {
                const TaskReport::StepReport& step = r.steps[s];
                if (several)
                    lines.push_back("Schritt " + std::to_string(s + 1) +
                                    (step.text.empty() ? "" : ": " + step.text));
                for (const TaskReport::Check& check : step.checks)
                    lines.push_back(std::string(several ? "  " : "") + (check.met ? "● " : "○ ") +
                                    check.text +
                                    (check.values.empty() ? "" : " – erfüllt bei " + check.values));
            }
            if (!r.input.empty()) lines.push_back(r.inputLabel + ": " + r.input);
            lines.push_back("Tipps gelesen: " + std::to_string(r.hintsShown) + " von " +
                            std::to_string(r.hintCount) +
                            " · Fehlversuche: " + std::to_string(r.failedAttempts));
        }
        if (!r.question.empty()) {
            std::string question = r.question;
            // The question shares its line with the label, so its line breaks become spaces; the
            // answer keeps its own lines and is indented instead.
            std::replace(question.begin(), question.end(), '\n', ' ');
            lines.push_back("Frage: " + question);
            if (r.answer.empty()) {
                lines.push_back("Antwort: (keine)");
            } else {
                lines.push_back("Antwort:");
                addIndented(lines, "  ", r.answer);
            }
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

} // namespace wb::lesson
