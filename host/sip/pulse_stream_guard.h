// Keeps mediastreamer2's PulseAudio streams from being released behind the
// back of its PulseAudio thread (see pulse_stream_guard.cpp).
#pragma once

// Call once before the first liblinphone core is created. Returns false when
// the guard could not be put in place (no PulseAudio sound card in this build,
// or the library's layout is not what it expects); the engine runs either way.
bool guard_pulse_stream_release();
