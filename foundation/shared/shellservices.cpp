/*
 * Defines the interface's virtual destructor out of line, with default behaviour.
 */
#include "foundation/shared/shellservices.h"

ShellServices::~ShellServices() = default;
