// Open original file never starts a program: a file is a program when its name ends in one of the
// Windows program extensions or ".desktop", or its contents begin like an ELF executable or a
// script ("#!"). The exec bit alone does not decide: every file of an NTFS or SMB mount has it.
#pragma once

#include <QString>

namespace velmor {

bool isProgramFile(const QString& path);

}  // namespace velmor
