/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "datamodulecomponents.h"

DataModuleComponents::~DataModuleComponents() = default;
