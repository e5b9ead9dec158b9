#pragma once

#include "shell/settings/ui/tlanguagesettingsframe.h"
