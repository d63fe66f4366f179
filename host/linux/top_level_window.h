// The generic top-level window of the host, keeping the shape of the Windows
// program: create it hidden at a position and size in logical units, attach
// the UI view as its content, route its messages through HandleMessage, and
// run AfterCreate and BeforeDestroy around its life.
//
// On this platform the UI view (a QQuickWindow) is itself the top-level
// window: it is what the window manager frames and what the X server gives
// the keyboard to, so Qt Quick's focus item gets the keys from the first
// moment. A widget frame holding the view as a foreign child would keep the
// X input focus on the frame until the user clicks. So CreateWindowAt only
// remembers the title, origin and outer size, and AttachContent turns the
// content into the window. Each Windows message is the Qt event that means
// the same:
//
//   WM_CREATE / AfterCreate     -> CreateWindowAt, before the content exists
//   WM_CLOSE                    -> QEvent::Close (accepted: the window is destroyed;
//                                  ignored while the user is asked first)
//   WM_DESTROY                  -> Destroy(): BeforeDestroy, quit
//   WM_SIZE (SIZE_MINIMIZED),
//   WM_SYSCOMMAND SC_MINIMIZE   -> QEvent::WindowStateChange to minimised, or the
//                                  window's visibility becoming Minimized (both
//                                  reach HandleMessage as a state change)
//   WM_SIZE (other)             -> the content is the window: nothing to follow
//   WM_ACTIVATE                 -> nothing: Qt Quick keeps its own focus item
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

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWindow>

class QEvent;

namespace host {

class TopLevelWindow : public QObject {
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    // Prepares the window; origin and outer size (frame included) are logical
    // units, which Qt maps to the screen's pixels. Returns AfterCreate's
    // verdict; the window itself exists once AfterCreate attached content.
    bool CreateWindowAt(const QString& title, QPoint origin, QSize size);
    // Shows the window normally; true when it was visible before.
    bool ShowNormal();
    void SetQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }
    QWindow* Handle() const { return windowHandle_; }
    // Makes `content` the window: titled, placed and sized as created. The
    // content's owner keeps it; BeforeDestroy is where it may delete it.
    void AttachContent(QWindow* content);
    QRect ClientRect() const;
    bool IsMinimised() const;
    // Destroys the window now (what WM_DESTROY leads to).
    void Destroy();

protected:
    // True when the message is handled here and must go no further.
    virtual bool HandleMessage(QEvent* event);
    virtual bool AfterCreate() { return true; }
    virtual void BeforeDestroy() {}
    void Teardown();
    // What an accepted close leads to: the window is destroyed once the
    // event that asked for it is done.
    void CloseNow();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the client area so the frame the window manager reports fits in
    // the outer size; false while it has reported none.
    bool FitToOuterSize();

    bool quitOnDestroy_ = false;
    bool created_ = false;
    bool fitted_ = false;
    bool placed_ = false;
    QString title_;
    QPoint origin_;
    QSize outerSize_;
    QPointer<QWindow> windowHandle_;
    QMetaObject::Connection visibility_;
};

}  // namespace host
