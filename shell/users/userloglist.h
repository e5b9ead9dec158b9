#pragma once

#include <memory>

class Connection;
class DataSet;

// The whole user log (USERLOG), newest row first, read-only.
std::unique_ptr<DataSet> makeUserLogList(Connection &db);
