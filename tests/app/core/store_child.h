#pragma once

#include <QStringList>

namespace zov::test {

// The test program run as a second writer, so that the stores meet a real
// other process. Arguments after "--store-child":
//   history-append <extension> <tag> <count>   appends <tag>-0 ... in order
//   history-append-forever <extension> [tag]   appends <tag>-0 ... (tag
//                                              "killed" by default) forever,
//                                              printing the index of each
//                                              stored record
//   contacts-save-forever <extension> <tag>    adds contacts <tag>-0 ...
//                                              forever, printing each index
//   history-list <extension>                   prints every record's peer
//   contacts-list <extension>                  prints every contact's name
// (scripts/crash-stores.sh drives the last four.)
//   contacts-save <extension> <tag> <count>    adds contacts <tag>-0 ...
//   exit-with-writes-pending <extension>       starts an append and a contact
//                                              change and returns from main
// Exits with 0 when every operation succeeded.
int runStoreChild(const QStringList& arguments);

}  // namespace zov::test
