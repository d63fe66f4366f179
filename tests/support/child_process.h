#pragma once

// Process and port plumbing shared by the provider and the SIPp peer.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace zov::test::detail {

// Starts argv[0] (a path) in a process group of its own, so that a server
// signalling "its" group (Kamailio does on shutdown) never reaches the test
// program, and so that it dies with the calling thread. Its stdout and
// stderr go to the files named (created or truncated). Returns -1 and sets
// *error when the program cannot be started.
pid_t SpawnChild(const std::vector<std::string>& argv, const std::string& stdoutPath,
                 const std::string& stderrPath, std::string* error);

// True once the child has exited; *how then says how (exit code or signal).
// Reaps it, so call it again only with the answer in hand.
bool ChildExited(pid_t pid, std::string* how);

// SIGTERM to the child's group, a wait for the child, then SIGKILL to the
// group if the grace period runs out.
void StopChild(pid_t pid, std::chrono::milliseconds grace);

// Whether some socket holds UDP ip:port, found by trying to bind it.
bool UdpPortTaken(const char* ip, int port);

// Whether a UDP socket is bound to port on any address, read from
// /proc/net/udp: unlike a bind probe it cannot steal the port from a server
// that is about to bind it.
bool UdpPortListed(int port);

std::string MakeTempDir(const char* prefix);
void RemoveTree(const std::string& dir);
std::string TailOfFile(const std::string& path, std::size_t maxBytes);

}  // namespace zov::test::detail
