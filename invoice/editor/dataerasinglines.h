#pragma once

class DataSet;
class TDataForm;

// The data-erasing codes of draft invoice lines: a line takes the next free code, which is then
// issued to no other line; removing it or discarding the draft frees it again.
namespace DataErasingLines {

// Gives the current line of lines the next free code; its id, 0 when no code is free.
int attach(TDataForm &data, DataSet &lines);
// Frees the code of the current line; false when it had none.
bool remove(TDataForm &data, DataSet &lines);
// Frees the codes of every line of the draft invoice.
void release(TDataForm &data, int draftId);

} // namespace DataErasingLines
