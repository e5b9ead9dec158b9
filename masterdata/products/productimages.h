#pragma once

#include <QString>

// The rules of product and category pictures: files in the program folder's "Pictures" folder,
// referenced by their bare file name. A name is at most 64 characters and never a path; the small
// picture is at most 50 KByte (above 25 KByte it needs a confirmation), the big one 500 KByte.
namespace ProductImages {

enum class Kind { Small, Big };

inline constexpr int MaxNameLength = 64;
inline constexpr qint64 SmallLimit = 51200;
inline constexpr qint64 BigLimit = 512000;
inline constexpr qint64 ConfirmAbove = 25600;

inline qint64 limit(Kind kind) { return kind == Kind::Small ? SmallLimit : BigLimit; }
// "50 KByte" or "500 KByte", for "MaxImageSizeCaption".
inline QString limitText(Kind kind)
{
    return kind == Kind::Small ? QStringLiteral("50 KByte") : QStringLiteral("500 KByte");
}

// "Pictures" in the program folder.
QString folder(const QString &programFolder);

// A stored name that may be used inside the pictures folder: not empty, at most 64 characters,
// no folder part, no "..".
bool safeName(const QString &name);
// The stored name's file in the folder; empty when the name is not safe.
QString filePath(const QString &picturesFolder, const QString &name);

enum class Check { Ok, NeedsConfirmation, NameTooLong, BadName, TooLarge };
// What loading the chosen file as a picture of that kind meets first.
Check checkFile(const QString &sourcePath, Kind kind);

// Copies the chosen file into the pictures folder under its own name, replacing a file there;
// the folder is made when missing. The copy is written beside the target and renamed once
// whole. The stored name, or empty when the copy failed.
QString copyIn(const QString &sourcePath, const QString &picturesFolder);

// The view and delete buttons of a picture are enabled for names longer than 5 characters.
inline bool buttonsEnabled(const QString &name) { return name.size() > 5; }

} // namespace ProductImages
