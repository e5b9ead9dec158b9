#pragma once

#include "foundation/formats/xmldocument.h"

#include <QString>

#include <functional>
#include <vector>

class DataSet;
class QIODevice;

// One column of the record being read.
class TXMLField
{
public:
    QString FieldName;      // column name from FIELDLIST
    QString FieldValue;     // the current record's text; empty when the record has none
    quint8 FieldType = 0;   // what the field handler returned for the column
    quint8 FieldAction = 0; // set by the field handler; the parser does not read it
};

using XmlRecord = std::vector<TXMLField>;

// Returns the kind of a column (0 text, 1 integer, 2 boolean, 3 date-time for the command
// classes); called once per column when FIELDLIST is read.
using TFieldHandler = std::function<quint8(const QString &FieldName, quint8 &FieldAction)>;
// Called once per record with every column of the current field list.
using TRecordHandler = std::function<void(const XmlRecord &DataRecord)>;

// Writes a dataset as the dataset XML the system exchanges with its service server, and reads
// such a document record by record into the caller's handlers:
//   <RootNode><FIELDLIST F0="ID" F1="NAME"/><Element><ID>1</ID><NAME>x</NAME></Element>...
// The text is UTF-8 behind a 38-byte declaration, with no indentation.
class TXMLParser
{
public:
    // The default field handler sets FieldAction to 2 and answers 0; the default record
    // handler does nothing.
    TXMLParser();

    // An empty handler stands for the default one.
    void SetHandlers(TRecordHandler ExtRecordHandler, TFieldHandler ExtFieldHandler);

    // False when the file does not exist; otherwise ParseStream of its content. A file that
    // exists but cannot be read throws std::runtime_error.
    bool ParseFile(const QString &FileName);
    // Reads the rest of Source. An empty source calls no handler. A document that cannot be
    // read throws XmlParseError (handlers may have run for the records before the fault);
    // otherwise true. Children of the root named FIELDLIST or Element in any case count; a
    // child element of a record is taken when its name equals a column name exactly and it
    // holds only text.
    bool ParseStream(QIODevice &Source);

    // Write every record of Source from the first (the dataset is left on its last record),
    // with the columns of FieldsList: a comma-separated list of column names compared without
    // regard to case, empty for all columns; the columns keep the dataset's order. Integers are
    // written with their sign by all three. FirstRecord and CodePage have no effect: the text
    // is always UTF-8. A column name that cannot be an XML element name throws
    // std::invalid_argument; a failed write to XMLStream throws std::runtime_error. Nothing is
    // written to XMLStream unless the whole document could be built.
    void Generate(QIODevice &XMLStream, DataSet &Source, bool FirstRecord, quint16 CodePage);
    void GenerateFields(QIODevice &XMLStream, DataSet &Source, bool FirstRecord, quint16 CodePage,
                        const QString &FieldsList);
    void GenerateFieldsNoABS(QIODevice &XMLStream, DataSet &Source, bool FirstRecord,
                             quint16 CodePage, const QString &FieldsList);

private:
    TRecordHandler RecordHandler;
    TFieldHandler FieldHandler;
    XmlRecord FRecord;
};
