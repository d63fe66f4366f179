#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace zov {

// The window an item is shown in, followed as the item moves between
// windows, with `filter` installed on it to see its events first.
class WindowKeyWatch {
public:
    explicit WindowKeyWatch(QObject* filter) : filter_(filter) {}
    WindowKeyWatch(const WindowKeyWatch&) = delete;
    WindowKeyWatch& operator=(const WindowKeyWatch&) = delete;
    ~WindowKeyWatch();

    // False when `item` is already the one followed.
    bool follow(QQuickItem* item);
    QQuickItem* item() const { return item_; }
    QQuickWindow* window() const { return window_; }

private:
    void watchWindow();

    QObject* filter_;
    QPointer<QQuickItem> item_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection moved_;
};

// Keys a user types at the window land where they mean something, wherever
// a click has left the keyboard focus. Both routes watch the window's key
// presses before Qt Quick delivers them to the focused item, and change
// where they go only when the focused item would drop them.
//
// While the dial pad shows, the dialable characters, Backspace and Enter go
// to its number field: after a click on a tab or the chip, after a menu
// closed (Qt then leaves the focus on the window's root), after the window
// came back from the tray. A text field of a dialog or a page keeps its own
// keys, and so does an open menu or dialog; Enter on a button that was
// reached with Tab presses that button.
class DialKeyRoute : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit DialKeyRoute(QObject* parent = nullptr);

    QQuickItem* field() const { return watch_.item(); }
    void setField(QQuickItem* field);
    bool active() const { return active_; }
    void setActive(bool active);

signals:
    void fieldChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowKeyWatch watch_{this};
    bool active_ = false;
};

// Enter and Return press a focused button, tick box or tab as Space does:
// Qt Quick's controls take only Space.
class EnterPressesButtons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* within READ within WRITE setWithin NOTIFY withinChanged)

public:
    explicit EnterPressesButtons(QObject* parent = nullptr);

    // Any item of the window the route serves.
    QQuickItem* within() const { return watch_.item(); }
    void setWithin(QQuickItem* item);

signals:
    void withinChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowKeyWatch watch_{this};
};

}  // namespace zov
