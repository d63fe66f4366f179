#include "keyboard_routes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

#include "contact.h"

namespace zov {
namespace {

// Qt Quick's own classes, known here by name: their headers are private.
bool isA(const QQuickItem* item, const char* className) {
    return item != nullptr && item->inherits(className);
}

bool inPopup(const QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (isA(item, "QQuickPopupItem")) return true;
    }
    return false;
}

bool editsText(const QQuickItem* item) {
    return isA(item, "QQuickTextInput") || isA(item, "QQuickTextEdit");
}

bool isButton(const QQuickItem* item) { return isA(item, "QQuickAbstractButton"); }

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A key the number field takes: a dialable character typed without Ctrl or
// Alt, Backspace, or Enter (which dials).
bool isDialKey(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    if (key->key() == Qt::Key_Backspace || isEnter(key)) return true;
    const QString text = key->text();
    return text.size() == 1 && isDialableNumber(text);
}

}  // namespace

WindowKeyWatch::~WindowKeyWatch() {
    QObject::disconnect(moved_);
    if (window_) window_->removeEventFilter(filter_);
}

bool WindowKeyWatch::follow(QQuickItem* item) {
    if (item == item_) return false;
    QObject::disconnect(moved_);
    item_ = item;
    if (item_) {
        moved_ =
            QObject::connect(item_, &QQuickItem::windowChanged, filter_, [this] { watchWindow(); });
    }
    watchWindow();
    return true;
}

void WindowKeyWatch::watchWindow() {
    QQuickWindow* shown = item_ ? item_->window() : nullptr;
    if (shown == window_) return;
    if (window_) window_->removeEventFilter(filter_);
    window_ = shown;
    if (window_) window_->installEventFilter(filter_);
}

DialKeyRoute::DialKeyRoute(QObject* parent) : QObject(parent) {}

void DialKeyRoute::setField(QQuickItem* field) {
    if (watch_.follow(field)) emit fieldChanged();
}

void DialKeyRoute::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    emit activeChanged();
}

bool DialKeyRoute::eventFilter(QObject* watched, QEvent* event) {
    QQuickItem* field = watch_.item();
    if (watched != watch_.window() || event->type() != QEvent::KeyPress || !active_ || !field ||
        !field->isVisible() || !field->isEnabled()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QQuickItem* focused = watch_.window()->activeFocusItem();
    if (focused == field || !isDialKey(key) || inPopup(focused) || editsText(focused)) {
        return false;
    }
    if (isEnter(key) && isButton(focused)) return false;
    // The window delivers the key to the item that has the focus once the
    // filters have run: the field, from here on.
    field->forceActiveFocus(Qt::ShortcutFocusReason);
    return false;
}

EnterPressesButtons::EnterPressesButtons(QObject* parent) : QObject(parent) {}

void EnterPressesButtons::setWithin(QQuickItem* item) {
    if (watch_.follow(item)) emit withinChanged();
}

bool EnterPressesButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watch_.window() ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    QQuickItem* focused = watch_.window()->activeFocusItem();
    if (!isEnter(key) || !isButton(focused)) return false;
    // The button sees Space, pressed and released with Enter, so it acts
    // exactly as it does for Space: down while held, toggled and clicked on
    // release.
    QKeyEvent space(event->type(), Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier,
                    QStringLiteral(" "), key->isAutoRepeat());
    QCoreApplication::sendEvent(focused, &space);
    return true;
}

}  // namespace zov
