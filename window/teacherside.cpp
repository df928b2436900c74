// SPDX-License-Identifier: GPL-2.0-or-later
// The teacher's tools in the window: offered in the menu of "Aufgabenblatt
// öffnen …", printing the sheet in use.
#include "window/Unit1.h"

#include "tasks/tasksheetpanel.h"
#include "tasks/worksession.h"
#include "teacher/teachertools.h"

namespace wb {

void TForm1::wireTeacherTools() {
    teacher_ = std::make_unique<TeacherTools>(
        this,
        [this] {
            if (const lesson::Lesson* lesson = taskSheet_->lesson()) return lesson->sheet();
            return TaskSheetPanel::builtinSheet();
        },
        [this](const QString& title, const QString& text) { presentError(title, text); });
    work_->setSheetMenuActions(teacher_->actions());
}

} // namespace wb
