#pragma once

#include <QString>

namespace granwise {

// What a result code of SQLite (extended or primary) means, in Chinese: its own texts are
// English whatever the machine's language.
QString sqliteErrorWords(int code);

// Whether the code says that a statement itself was refused (a missing table, a broken
// constraint, a parameter out of range): a fault of the program, reported with SQLite's own
// text and the statement so that it can be found. The other codes are of the machine or the
// file (a full disk, a file in use, damaged or read-only), which the words alone tell.
bool sqliteStatementFault(int code);

} // namespace granwise
