// The frame a window manager draws around a top-level window, so the window
// can be given an outer size (frame included) as the Windows program is.
//
// On X11 the frame's extents are known only from the window manager: it
// publishes them in _NET_FRAME_EXTENTS once it frames the window, and, when
// asked with _NET_REQUEST_FRAME_EXTENTS, even before the window is mapped.
// Asking as soon as the window exists lets the first show already have the
// right size, without a visible resize. Elsewhere (Wayland, offscreen) no
// extents are known and the window's size is its client size.
#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace host {

// Asks the window manager to publish the frame it will draw around `window`.
// Does nothing where the window system has no such request.
void RequestFrameExtents(QWindow* window);

// The frame's extents as the window manager last published them; nothing
// while it has not (yet) said.
std::optional<QMargins> FrameExtents(QWindow* window);

}  // namespace host
