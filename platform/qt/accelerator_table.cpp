/*
 * Maps Qt key events to the commands of a resource accelerator table, and decides which keys a
 * focused widget keeps from the frame. Qt keys and modifiers are turned into virtual-key codes and
 * flags, then matched against the table by a linear scan. Widgets opt in to keeping keys through
 * dynamic Qt properties, which the Set functions write and the Takes functions look for on the
 * focus widget and its ancestors up to its window.
 */
#include "platform/qt/accelerator_table.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace plat {

namespace {

// Dynamic property names; each setter and its lookup share the same constant.
constexpr const char* kEditKeysProperty = "qbTakesEditKeys";
constexpr const char* kEnterKeyProperty = "qbTakesEnterKey";
constexpr const char* kDeleteKeyProperty = "qbTakesDeleteKey";

bool HasPropertyUp(const QWidget* focus, const char* property) {
    // The walk checks the enclosing window itself and then stops, so a marker on a widget outside
    // that window never applies.
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (w->property(property).toBool()) return true;
        if (w->isWindow()) break;
    }
    return false;
}

}  // namespace

BYTE ModifierFlags(Qt::KeyboardModifiers modifiers) {
    BYTE flags = 0;
    // Only Shift, Control and Alt are mapped. A keypad Enter carries Qt::KeypadModifier, which is
    // ignored here, so it gives flags 0 and matches a plain Return entry.
    if (modifiers & Qt::ShiftModifier) flags |= res::kShift;
    if (modifiers & Qt::ControlModifier) flags |= res::kControl;
    if (modifiers & Qt::AltModifier) flags |= res::kAlt;
    return flags;
}

WORD VirtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<WORD>(qtKey);  // Qt's codes are the upper-case ASCII ones
    }
    // The F keys are consecutive on both sides: Key_F5 gives F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<WORD>(res::vk::F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return res::vk::Return;
    case Qt::Key_Escape: return res::vk::Escape;
    case Qt::Key_Delete: return res::vk::Delete;
    // Any other key gives 0, which CommandFor treats as having no command.
    default: return 0;
    }
}

UINT AcceleratorTable::CommandFor(int qtKey, Qt::KeyboardModifiers modifiers) const {
    const WORD key = VirtualKeyOf(qtKey);
    if (key == 0) return 0;
    const BYTE flags = ModifierFlags(modifiers);
    // Modifiers must match exactly, so Ctrl+Shift+N does not match a Ctrl+N entry. When two
    // entries match, the first one wins.
    for (const res::Accelerator& entry : entries_) {
        if (entry.key == key && entry.modifiers == flags) return entry.command;
    }
    return 0;
}

bool IsEditKey(WORD virtualKey, BYTE modifiers) {
    // Plain Return, Escape and Delete, and Ctrl with C, X, A or Delete, are the keys an editable
    // field keeps.
    if (modifiers == 0) {
        return virtualKey == res::vk::Return || virtualKey == res::vk::Escape || virtualKey == res::vk::Delete;
    }
    if (modifiers == res::kControl) {
        return virtualKey == 'C' || virtualKey == 'X' || virtualKey == 'A' || virtualKey == res::vk::Delete;
    }
    return false;
}

// A marker on the focus widget or one of its ancestors counts first. After that only the focus
// widget's own type is checked; a date edit matches through QAbstractSpinBox.
bool TakesEditKeys(const QWidget* focus) {
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (w->property(kEditKeysProperty).toBool()) return true;
        if (w->isWindow()) break;
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(focus)) return !line->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(focus)) return combo->isEditable();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(focus)) return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus)) return !plain->isReadOnly();
    return false;
}

// A null widget is ignored, and the same holds for the other setters.
void SetTakesEditKeys(QWidget* widget) {
    if (widget) widget->setProperty(kEditKeysProperty, true);
}

bool TakesEnterKey(const QWidget* focus) { return HasPropertyUp(focus, kEnterKeyProperty); }

void SetTakesEnterKey(QWidget* widget) {
    if (widget) widget->setProperty(kEnterKeyProperty, true);
}

bool TakesDeleteKey(const QWidget* focus) { return HasPropertyUp(focus, kDeleteKeyProperty); }

void SetTakesDeleteKey(QWidget* widget) {
    if (widget) widget->setProperty(kDeleteKeyProperty, true);
}

}  // namespace plat
