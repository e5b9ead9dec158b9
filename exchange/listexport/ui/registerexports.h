#pragma once

#include <QString>

#include <functional>

class DialogService;
class KeyedTexts;
class TConfig;
class TDataForm;
class TInvoiceQueryPage;

// The invoice list's files for other programs on the Queries tab: the export window of the list
// ("Lista export csv-be") and the form filler's window ("ÁNYK"), two buttons beside the list
// print button. Their caption and hint come from the language keys named in the texts.
void addRegisterExportButtons(TInvoiceQueryPage &page, TDataForm &data, DialogService &dialogs,
                              std::function<TConfig &()> config, KeyedTexts &texts);
