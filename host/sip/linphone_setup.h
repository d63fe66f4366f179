// The liblinphone settings the engine shares with every other phone the
// project runs (the demo peer and the tests' peers): resources from the
// runtime folder, a random SIP port over UDP only, no video, and only G.711
// µ-law and GSM. Free of Qt, so that the engine module and the peers link it
// alike.
#pragma once

#include <linphone/core.h>

// Points liblinphone's shared factory at the resources staged in the runtime
// folder, which must be the current directory when a core is created. The
// media plug-ins come from the program's own folder, never the system's: the
// system's holds a video plug-in built on Qt 5 Quick, and loading it into a
// process with Qt 6 QML aborts the process.
void use_runtime_resources(LinphoneFactory* factory);

// liblinphone's default handler prints every SIP message; only errors are of
// use. Starting a core resets the level, so this is called again after it.
void quiet_liblinphone_logs();

// Only G.711 µ-law and GSM are offered: exact, case-sensitive MIME names.
bool is_allowed_codec(const char* mime_type);
void keep_only_allowed_codecs(LinphoneCore* core);

void turn_video_off(LinphoneFactory* factory, LinphoneCore* core);

// Several phones share one machine (and tests, one process): each takes a
// SIP port of its own, and TCP and TLS stay closed.
void use_random_udp_port_only(LinphoneFactory* factory, LinphoneCore* core);
