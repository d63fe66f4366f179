#include "top_level_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindowStateChangeEvent>

#include <cmath>

#include "window_frame.h"

namespace host {

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow() { Teardown(); }

bool TopLevelWindow::CreateWindowAt(const QString& title, QPoint origin, QSize size) {
    Teardown();
    title_ = title;
    origin_ = origin;
    outerSize_ = size;
    created_ = true;
    fitted_ = false;
    placed_ = false;
    if (AfterCreate()) return true;
    created_ = false;
    return false;
}

void TopLevelWindow::AttachContent(QWindow* content) {
    if (!created_ || content == nullptr) return;
    windowHandle_ = content;
    content->setTitle(title_);
    content->resize(outerSize_);
    // The platform window exists from here on, hidden, so the window manager
    // can be asked for its frame long before the first show.
    content->create();
    RequestFrameExtents(content);
    content->installEventFilter(this);
    visibility_ = QObject::connect(content, &QWindow::visibilityChanged, this,
                                   [this](QWindow::Visibility visibility) {
                                       if (visibility != QWindow::Minimized) return;
                                       QWindowStateChangeEvent change(Qt::WindowNoState);
                                       HandleMessage(&change);
                                   });
}

bool TopLevelWindow::FitToOuterSize() {
    const std::optional<QMargins> frame = FrameExtents(windowHandle_);
    if (!frame) return false;
    // The window manager speaks in device pixels, the window in logical ones.
    const qreal ratio = windowHandle_->devicePixelRatio();
    const auto logical = [ratio](int pixels) {
        return static_cast<int>(std::lround(pixels / ratio));
    };
    const QSize client(outerSize_.width() - logical(frame->left()) - logical(frame->right()),
                       outerSize_.height() - logical(frame->top()) - logical(frame->bottom()));
    if (client.isValid() && client != windowHandle_->size()) windowHandle_->resize(client);
    return true;
}

bool TopLevelWindow::ShowNormal() {
    if (!windowHandle_) return false;
    const bool wasVisible = windowHandle_->isVisible();
    windowHandle_->showNormal();
    // Showing a window takes the keyboard to it on Windows; a window manager
    // that does not focus new windows by itself is asked to.
    windowHandle_->requestActivate();
    return wasVisible;
}

QRect TopLevelWindow::ClientRect() const {
    if (windowHandle_) return QRect(QPoint(), windowHandle_->size());
    return created_ ? QRect(QPoint(), outerSize_) : QRect();
}

bool TopLevelWindow::IsMinimised() const {
    return windowHandle_ && (windowHandle_->windowStates() & Qt::WindowMinimized ||
                             windowHandle_->visibility() == QWindow::Minimized);
}

void TopLevelWindow::Destroy() {
    if (!created_) return;
    Teardown();
    if (quitOnDestroy_) QCoreApplication::quit();
}

void TopLevelWindow::Teardown() {
    if (!created_) return;
    created_ = false;
    if (windowHandle_) {
        QObject::disconnect(visibility_);
        windowHandle_->removeEventFilter(this);
        windowHandle_->hide();
    }
    // The content belongs to whoever attached it; BeforeDestroy lets it go.
    BeforeDestroy();
    windowHandle_ = nullptr;
}

void TopLevelWindow::CloseNow() {
    QMetaObject::invokeMethod(
        this, [this] { Destroy(); }, Qt::QueuedConnection);
}

bool TopLevelWindow::HandleMessage(QEvent* event) {
    switch (event->type()) {
        case QEvent::Close:
            // Closing ends the program: the window is destroyed, never hidden.
            static_cast<QCloseEvent*>(event)->accept();
            CloseNow();
            return true;
        case QEvent::Show:
            // Comes before the window is mapped, whichever way it is shown
            // (first frame, restore from the tray): the last moment to give
            // it its size and, the first time, its place. The place is set
            // after the size, since Qt takes a new size as measured without
            // the frame.
            if (!fitted_) fitted_ = FitToOuterSize();
            if (!placed_) {
                windowHandle_->setFramePosition(origin_);
                placed_ = true;
            }
            return false;
        case QEvent::Expose:
            // A window manager that could not say the frame's size before the
            // first show says it once the window is framed.
            if (!fitted_ && windowHandle_ && windowHandle_->isExposed()) {
                fitted_ = FitToOuterSize();
            }
            return false;
        default:
            return false;
    }
}

bool TopLevelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle_ && HandleMessage(event)) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace host
