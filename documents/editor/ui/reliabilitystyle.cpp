/*
 * Turns a reliability figure into a style sheet; 0, negatives and 8 upwards give an empty one.
 */
#include "reliabilitystyle.h"

using namespace Qt::StringLiterals;

QString reliabilityStyle(int reliability)
{
    if (reliability >= 1 && reliability <= 3)
        return u"background: red; color: white;"_s;
    if (reliability >= 4 && reliability <= 7)
        return u"background: rgb(251,239,13); color: black;"_s;
    return {};
}
