#pragma once

#include <QStringList>

namespace zov::test {

// The test program run as a second writer, so that the stores meet a real
// other process. Arguments after "--store-child":
//   history-append <extension> <tag> <count>   appends <tag>-0 ... in order
//   history-append-forever <extension>         appends forever, printing the
//                                              index of each stored record
//   contacts-save <extension> <tag> <count>    adds contacts <tag>-0 ...
// Exits with 0 when every operation succeeded.
int runStoreChild(const QStringList& arguments);

}  // namespace zov::test
