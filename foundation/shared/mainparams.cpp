/*
 * Searches a fixed list linearly; an empty list gives false.
 */
#include "foundation/shared/mainparams.h"

#include <algorithm>

bool isListed(QStringView text, std::span<const QStringView> list)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}
