// The generic top-level window of the host, keeping the shape of the Windows
// program: create it hidden at a position and size in logical units, attach
// the UI view as its content, route its messages through HandleMessage, and
// run AfterCreate and BeforeDestroy around its life.
//
// On this platform the window is a Qt widget and each Windows message is the
// Qt event that means the same:
//
//   WM_CREATE / AfterCreate     -> CreateWindowAt, once the widget exists
//   WM_CLOSE                    -> QEvent::Close (accepted: the window is destroyed)
//   WM_DESTROY                  -> Destroy(): BeforeDestroy, widget deleted, quit
//   WM_SIZE (SIZE_MINIMIZED),
//   WM_SYSCOMMAND SC_MINIMIZE   -> QEvent::WindowStateChange to minimised, or the
//                                  window's visibility becoming Minimized
//   WM_SIZE (other)             -> the content follows the layout on its own
//   WM_ACTIVATE                 -> QEvent::WindowActivate: focus to the content
//   WM_DPICHANGED               -> nothing: Qt rescales a window that moves to a
//                                  screen of another DPI by itself
//   WM_FONTCHANGE               -> QEvent::ApplicationFontChange
//   WM_DWMCOLORIZATIONCOLORCHANGED, dark title bar
//                               -> nothing: the window manager owns the frame
//   WM_TIMER                    -> a QTimer's timeout
//   kActivateInstanceMessage    -> the single-instance socket's activation
//   tray callback, TaskbarCreated
//                               -> QSystemTrayIcon's signals; Qt docks the icon
//                                  again by itself when a tray host restarts
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

class QEvent;

class QWindow;

namespace host {

class Win32Window : public QObject {
public:
    Win32Window();
    ~Win32Window() override;

    // Creates the window hidden; origin and size are logical units (Qt maps
    // them to the screen's pixels). Returns AfterCreate's verdict.
    bool CreateWindowAt(const QString& title, QPoint origin, QSize size);
    // Shows the window normally; true when it was visible before.
    bool ShowNormal();
    void SetQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }
    QWidget* Handle() const { return windowHandle_; }
    // Makes `content` fill the window and gives it the focus.
    void AttachContent(QWindow* content);
    QRect ClientRect() const;
    // Destroys the window now (what WM_DESTROY leads to).
    void Destroy();

protected:
    // True when the message is handled here and must go no further.
    virtual bool HandleMessage(QEvent* event);
    virtual bool AfterCreate() { return true; }
    virtual void BeforeDestroy() {}
    void Teardown();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool quitOnDestroy_ = false;
    QPointer<QWidget> windowHandle_;
    QWidget* childContent_ = nullptr;
};

}  // namespace host
