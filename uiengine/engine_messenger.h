#pragma once

class QJSEngine;

namespace uiengine {

class BinaryMessenger;

// How the UI module finds its side of the messenger without linking the host.
//
// The module's C++ objects are created by its QML engine: a QML singleton gets
// the engine in its factory, and any QML-created object can ask qjsEngine(this).
// Keying the look-up by engine ties the module to the engine that runs it, works
// for several engines in one process (tests) and needs no context property, which
// C++ singletons cannot see. The table lives in this shared library, which the
// host program and the module plugin both link, so both see the same instance.
//
// Main thread only. The view controller attaches its messenger's UI side to its
// engine; tests of the UI module that run their own engine attach one themselves.
void AttachUiMessenger(QJSEngine* engine, BinaryMessenger* messenger);

// Null when nothing is attached to the engine or the messenger is gone.
BinaryMessenger* UiMessengerForEngine(const QJSEngine* engine);

}  // namespace uiengine
