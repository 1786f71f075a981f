// The registration's messages, in the program's English words (the window translates them).
#pragma once

namespace velmor {

inline constexpr char kMsgDeviceFailed[] = "Failed to access to the device. Input correct path.";  // 20022
inline constexpr char kMsgMediaFailed[] =                                                            // 20026
    "Cannot access to the media.\n\nMount a media. If the media is open by Explorer or other "
    "applications, close it. Or the device path you entered is invalid. Or your account has no "
    "priviledge to access the device.";
inline constexpr char kMsgNotArchivable[] =                                                          // 20032
    "The path is not available to archiving.\n\nEnter a path for removable meda, local device and "
    "root.\n\nOr off the archive checkbox.";
inline constexpr char kMsgCannotWrite[] = "Cannot write to the database file. Cannot store data.";  // 20042
inline constexpr char kMsgPathMissing[] = "The path does not exist.";                               // 20043

}  // namespace velmor
