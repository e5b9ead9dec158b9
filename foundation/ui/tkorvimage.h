#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

// A non-visual background image list: one bitmap, chosen from the program's bitmap resources by
// position in a name list or loaded from a file, pushed to the translation providers of the
// registered windows whose group matches its own; their painted panels tile it.
class TKorvImage : public QObject
{
    Q_OBJECT
public:
    explicit TKorvImage(QObject *owner = nullptr);
    ~TKorvImage() override;

    QImage Image() const { return fimage; }
    void setImage(const QImage &image); // copies; Empty and the windows stay untouched
    QStringList Reslist() const { return freslist; }
    void setReslist(const QStringList &names) { freslist = names; }
    qint32 Selected() const { return fselected; }
    // A valid new position loads that resource (a name that loads nothing changes nothing);
    // -1 clears the background; anything else changes nothing.
    void setSelected(qint32 index);
    QString Filename() const { return ffilename; }
    void setFilename(const QString &fileName) { ffilename = fileName; }
    bool Empty() const { return fempty; }
    // False holds only when the bitmap has a picture; true clears the background and pushes.
    void setEmpty(bool empty);
    qint32 Groupindex() const { return fgroupindex; }
    void setGroupindex(qint32 groupIndex) { fgroupindex = groupIndex; }

    void AddForm(QObject *f);
    void AddFrame(QObject *f);
    // The first occurrence; a released window leaves the registry by itself.
    void RemoveForm(QObject *f);
    // Loads the bitmap file named by Filename; a file that cannot be read changes nothing.
    void loadfromfile();
    // Hands this image list to the providers of the registered windows in the same group, which
    // pass it to their panels and repaint them.
    void refreship();

    // Where the program's bitmap resources are found: "<prefix><name>".
    static QString resourcePath(const QString &name);

private:
    QImage fimage;
    QStringList freslist;
    qint32 fselected = -1;
    QString ffilename;
    bool fempty = true;
    QList<QPointer<QObject>> fformlist;
    qint32 fgroupindex = 0;
};
