// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/lesson.h"

#include <algorithm>

namespace wb::lesson {

Lesson::Lesson(Sheet sheet) : sheet_(std::move(sheet)), progress_(sheet_.tasks.size()) {}

void Lesson::setCurrent(int index) {
    current_ = std::clamp(index, 0, std::max(0, taskCount() - 1));
}

bool Lesson::activityOpen(int index) const {
    return !task(index).prediction || progress(index).predicted();
}

bool Lesson::conditionsMet(int index) const {
    return progress(index).stepsDone >= static_cast<int>(task(index).steps.size());
}

bool Lesson::done(int index) const {
    if (!conditionsMet(index)) return false;
    if (task(index).question.empty()) return true;
    return progress(index).answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

int Lesson::hintsShown(int index) const {
    return std::min(progress(index).failedAttempts, static_cast<int>(task(index).hints.size()));
}

bool Lesson::predictChoice(int index, int choice) {
    const Task& t = task(index);
    TaskProgress& p = progress_.at(static_cast<std::size_t>(index));
    if (!t.prediction || t.prediction->numeric() || p.predicted()) return false;
    if (choice < 1 || choice > static_cast<int>(t.prediction->choices.size())) return false;
    p.choice = choice;
    kept_[t.id + ".prediction"] = static_cast<double>(choice);
    return true;
}

std::optional<std::string> Lesson::predictNumber(int index, double number) {
    const Task& t = task(index);
    TaskProgress& p = progress_.at(static_cast<std::size_t>(index));
    if (!t.prediction || !t.prediction->numeric())
        return std::string("Diese Aufgabe fragt nach keiner Zahl.");
    if (p.predicted()) return std::string("Die Vorhersage steht schon fest.");
    const auto& pr = *t.prediction;
    if ((pr.minimum && number < *pr.minimum) || (pr.maximum && number > *pr.maximum)) {
        if (pr.minimum && pr.maximum)
            return "Bitte eine Zahl von " + formatNumber(*pr.minimum, ",") + " bis " +
                   formatNumber(*pr.maximum, ",") + " eingeben.";
        if (pr.minimum) return "Bitte eine Zahl ab " + formatNumber(*pr.minimum, ",") + " eingeben.";
        return "Bitte eine Zahl bis " + formatNumber(*pr.maximum, ",") + " eingeben.";
    }
    p.number = number;
    kept_[t.id + ".prediction"] = number;
    return std::nullopt;
}

void Lesson::setInput(int index, std::string text) {
    progress_.at(static_cast<std::size_t>(index)).input = std::move(text);
}

void Lesson::setAnswer(int index, std::string text) {
    progress_.at(static_cast<std::size_t>(index)).answer = std::move(text);
}

std::optional<double> Lesson::inputNumber(int index) const {
    return parseNumber(progress(index).input);
}

Value Lesson::lookup(int index, const Values& quantities, const std::string& name) const {
    const TaskProgress& p = progress(index);
    if (name == "prediction") {
        if (p.choice) return static_cast<double>(*p.choice);
        if (p.number) return *p.number;
        return {};
    }
    if (name == "input") {
        if (const auto number = inputNumber(index)) return *number;
        return {};
    }
    if (const auto it = quantities.find(name); it != quantities.end()) return it->second;
    if (const auto it = kept_.find(name); it != kept_.end()) return it->second;
    return {};
}

void Lesson::keep(const std::string& prefix, const Values& quantities) {
    for (const QuantityInfo& info : quantityList()) {
        const auto it = quantities.find(info.name);
        kept_[prefix + info.name] = it == quantities.end() ? Value{} : it->second;
    }
}

CheckResult Lesson::check(int index, const Values& quantities, bool attempt) {
    CheckResult result;
    if (!activityOpen(index) || conditionsMet(index)) return result;
    const Task& t = task(index);
    TaskProgress& p = progress_.at(static_cast<std::size_t>(index));
    const auto lookupHere = [&](const std::string& name) { return lookup(index, quantities, name); };
    while (p.stepsDone < static_cast<int>(t.steps.size())) {
        const Step& step = t.steps[static_cast<std::size_t>(p.stepsDone)];
        const bool holds = std::all_of(step.conditions.begin(), step.conditions.end(),
                                       [&](const Condition& c) { return c.check.holds(lookupHere); });
        if (!holds) break;
        if (!step.id.empty()) keep(t.id + "." + step.id + ".", quantities);
        ++p.stepsDone;
        ++result.stepsCompleted;
    }
    if (conditionsMet(index)) {
        keep(t.id + ".", quantities);
        if (const auto number = inputNumber(index)) kept_[t.id + ".input"] = *number;
        result.taskCompleted = true;
    } else if (attempt && result.stepsCompleted == 0) {
        ++p.failedAttempts;
        result.failedAttempt = true;
    }
    return result;
}

int Lesson::shownStep(int index) const {
    const int steps = static_cast<int>(task(index).steps.size());
    return std::min(progress(index).stepsDone, steps - 1);
}

std::vector<Mark> Lesson::marks(int index, const Values& quantities) const {
    const Step& step = task(index).steps[static_cast<std::size_t>(shownStep(index))];
    std::vector<Mark> marks;
    if (conditionsMet(index)) {
        marks.assign(step.conditions.size(), Mark::Met);
        return marks;
    }
    const auto lookupHere = [&](const std::string& name) { return lookup(index, quantities, name); };
    for (const Condition& condition : step.conditions) {
        const Value value = condition.check.evaluate(lookupHere);
        const bool* b = std::get_if<bool>(&value);
        marks.push_back(!b ? Mark::Unknown : *b ? Mark::Met : Mark::NotMet);
    }
    return marks;
}

bool Lesson::restore(Snapshot snapshot) {
    if (snapshot.progress.size() != progress_.size()) return false;
    for (std::size_t k = 0; k < snapshot.progress.size(); ++k) {
        const Task& t = sheet_.tasks[k];
        const TaskProgress& p = snapshot.progress[k];
        if (p.stepsDone < 0 || p.stepsDone > static_cast<int>(t.steps.size()) || p.failedAttempts < 0)
            return false;
        if (p.choice && (!t.prediction || t.prediction->numeric() || *p.choice < 1 ||
                         *p.choice > static_cast<int>(t.prediction->choices.size())))
            return false;
        if (p.number && (!t.prediction || !t.prediction->numeric())) return false;
        if (p.choice && p.number) return false;
        // Nothing of the activity happens before the prediction.
        if (t.prediction && !p.predicted() && (p.stepsDone > 0 || p.failedAttempts > 0)) return false;
    }
    if (snapshot.current < 0 || snapshot.current >= taskCount()) return false;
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
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(indent + line);
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

std::string withUnit(const std::string& number, const std::string& unit) {
    return unit.empty() ? number : number + " " + unit;
}

} // namespace

std::vector<std::string> Lesson::reportLines(const std::string& separator) const {
    std::vector<std::string> lines;
    int finished = 0;
    for (int k = 0; k < taskCount(); ++k)
        finished += done(k);
    lines.push_back("Aufgabenblatt „" + sheet_.title + "“: " + std::to_string(finished) + " von " +
                    std::to_string(taskCount()) + " Aufgaben erledigt");
    for (int k = 0; k < taskCount(); ++k) {
        const Task& t = task(k);
        const TaskProgress& p = progress(k);
        lines.push_back("");
        lines.push_back("Aufgabe " + std::to_string(k + 1) + ": " + t.title + " – " +
                        (done(k) ? "erledigt" : "offen"));
        if (t.prediction) {
            std::string predicted = "(keine Vorhersage abgegeben)";
            if (p.choice) predicted = t.prediction->choices[static_cast<std::size_t>(*p.choice - 1)];
            if (p.number) predicted = withUnit(formatNumber(*p.number, separator), t.prediction->unit);
            lines.push_back("  Vorhersage: " + predicted);
        }
        if (!activityOpen(k)) continue;
        for (std::size_t s = 0; s < t.steps.size(); ++s) {
            const Step& step = t.steps[s];
            const bool met = static_cast<int>(s) < p.stepsDone;
            if (t.steps.size() > 1)
                lines.push_back("  Schritt " + std::to_string(s + 1) +
                                (step.text.empty() ? "" : ": " + step.text));
            for (const Condition& condition : step.conditions)
                lines.push_back(std::string(t.steps.size() > 1 ? "    " : "  ") +
                                (met ? "[erfüllt] " : "[offen]   ") + condition.text);
        }
        if (t.input && !p.input.empty()) {
            const auto number = inputNumber(k);
            lines.push_back("  " + t.input->label + ": " +
                            withUnit(number ? formatNumber(*number, separator) : p.input, t.input->unit));
        }
        if (p.failedAttempts > 0) lines.push_back("  Fehlversuche: " + std::to_string(p.failedAttempts));
        if (!t.question.empty()) {
            if (t.question.find('\n') == std::string::npos) {
                lines.push_back("  Frage: " + t.question);
            } else {
                lines.push_back("  Frage:");
                addIndented(lines, "    ", t.question);
            }
            if (p.answer.find_first_not_of(" \t\r\n") == std::string::npos)
                lines.push_back("  Antwort: (keine)");
            else {
                lines.push_back("  Antwort:");
                addIndented(lines, "    ", p.answer);
            }
        }
    }
    return lines;
}

} // namespace wb::lesson
