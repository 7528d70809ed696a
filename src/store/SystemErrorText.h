#pragma once

#include <QString>

namespace granwise {

// What a system error number (errno) means, in Chinese: the C library's own texts are
// English whatever the machine's language.
QString systemErrorText(int error);

} // namespace granwise
