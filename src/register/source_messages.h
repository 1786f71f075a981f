// Messages of the FTP source and of the floppy image archive and restore, in the program's
// English words (the window translates them; velmor-cli prints them as they are).
#pragma once

namespace velmor {

// inline gives every including file the same array with static storage, so a pointer to the text
// stays good for the whole run.
inline constexpr char kMsgFtpConnectFailed[] =  // 20023
    "Failed to access the FTP server. Your path input invalid or the FTP server down.";
inline constexpr char kMsgFtpFailed[] = "An error occured accessing the FTP server.";  // 20024

inline constexpr char kMsgDevicePathInvalid[] =
    "Device path invalid. Enter correct path.";  // 20025
// The adjacent pieces join into one string, so each piece but the last must end in its own space.
// The two newlines leave a blank line after the first sentence.
inline constexpr char kMsgMediaAccess[] =        // 20026
    "Cannot access to the media.\n\nMount a media. If the media is open by Explorer or other "
    "applications, close it. Or the device path you entered is invalid. Or your account has no "
    "priviledge to access the device.";
inline constexpr char kMsgMediaTypeDiffers[] =  // 20027
    "Media type disagree to original one. Mount a media equally formatted to original one.";
inline constexpr char kMsgMediaWriteFailed[] =  // 20028
    "Cannot write to the madia. Confirm the media not protected from writing over.";
inline constexpr char kMsgVolumeCorrupted[] =  // 20029
    "This database file is corrupted. Cannot restore the original contents of media.";
inline constexpr char kMsgNotArchived[] =
    "This volume is not archived. Cannot restore volume.";  // 20030
inline constexpr char kMsgRestorePath[] =                   // 20031
    "Enter a path for removable meda, local device and root.";
inline constexpr char kMsgRestoreDone[] = "Volume restoration finished successfly.";  // 20033
inline constexpr char kMsgCanceled[] = "Canceled.";                                   // 20034
inline constexpr char kMsgRestoring[] = "Restoring the image to the disk medium.";    // 20035
inline constexpr char kMsgVerifying[] = "Verifing restored image on the medium.";     // 20036
inline constexpr char kMsgArchiving[] = "Archiving the disk image.";                  // 20037
inline constexpr char kMsgDatabaseWrite[] =
    "Cannot write to the database file. Cannot store data.";  // 20042

// Why a registration left a path out (SkippedPath::reason).
inline constexpr char kMsgSkippedFolder[] = "The folder cannot be read; it is registered as empty.";
inline constexpr char kMsgSkippedFolderEnd[] = "The folder could not be read to its end.";
// In an EntryRecord a missing check sum is digest 0, the value the field starts with.
inline constexpr char kMsgSkippedFile[] =
    "The file cannot be read; its check sum is registered as none.";
// archiveUnread picks this for a nonzero error code, with the archiver's error text as the detail,
// and for a damaged archive without members, where the detail stays empty.
inline constexpr char kMsgSkippedArchive[] =
    "The archive cannot be opened; its contents are not registered.";
// archiveUnread picks this when the error code is 0 but the archive is damaged and has members: a
// count of 3 gives this text, a count of 0 gives kMsgSkippedArchive.
inline constexpr char kMsgSkippedArchivePart[] =
    "The archive could be read only in part; the rest of its contents is not registered.";

}  // namespace velmor
