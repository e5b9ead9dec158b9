#pragma once

// The invoice pages make their controls with the foundation's named-widget helpers.
#include "foundation/ui/namedwidget.h"
