// The registration's messages, in the program's English words (the window translates them). The
// messages it shares with the sources are in register/source_messages.h.
#pragma once

namespace velmor {

inline constexpr char kMsgDeviceFailed[] =
    "Failed to access to the device. Input correct path.";  // 20022
inline constexpr char kMsgNotArchivable[] =                 // 20032
    "The path is not available to archiving.\n\nEnter a path for removable meda, local device and "
    "root.\n\nOr off the archive checkbox.";
inline constexpr char kMsgPathMissing[] = "The path does not exist.";  // 20043

}  // namespace velmor
