#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes the images of a tar archive (the standard format, as the webshop service sends its
// product and category images) into the image folder. The whole archive is checked before
// anything is written: false, with nothing written, for an archive cut short or with a broken
// header. Only regular files with a bare name are taken; a member whose name holds a folder, a
// "..", or that would replace a symbolic link is left out. Each file is written under a
// temporary name and renamed once whole. written gets the names written.
bool extractImageArchive(const QByteArray &archive, const QString &folder,
                         QStringList *written = nullptr);
// A name that stays in the folder it is joined to: not empty, "." or "..", at most 255
// characters, without "/", "\\", ":" or control characters.
bool isBareFileName(const QString &name);
