#pragma once

#include <QList>
#include <QString>

// The envelope sizes the envelope window offers, by the paper codes printer drivers number
// them. The A4, DL and Monarch entries are always offered; the others only when the envelope
// printer offers that paper.
struct EnvelopeSize
{
    QString name;    // the menu entry's object name
    QString caption; // also shown beside the size button
    int code = 0;
    bool always = false;
};

const QList<EnvelopeSize> &envelopeSizes();
// The caption of the code's entry; "(???)" for a code no entry has.
QString envelopeSizeCaption(int code);
// Whether the printer's paper codes hold the code.
bool paperSizeSupported(int code, const QList<quint16> &codes);
