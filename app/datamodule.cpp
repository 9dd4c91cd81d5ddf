#include "datamodule.h"

TDataModule22* DataModule22 = nullptr;

TDataModule22::TDataModule22() : ADOConnection1(Connection::shared()), ADOQuery1(ADOConnection1)
{
    DataModule22 = this;
}

TDataModule22::~TDataModule22()
{
    ADOQuery1.close();
    ADOConnection1.close();
    if (DataModule22 == this)
        DataModule22 = nullptr;
}

void TDataModule22::DataModuleCreate()
{
    ADOConnection1.close();
    // The file name is remembered before opening, so a failed open is retried later.
    ADOConnection1.open(QString::fromLatin1(DatabaseFileName));
    ADOQuery1.setSql(QStringLiteral("Select * from sys_sys where id=1"));
    ADOQuery1.open();
    // No settings row: no skin, and the program runs on.
    skinFile = ADOQuery1.eof() ? QString() : ADOQuery1.field(QStringLiteral("skinx")).toText();
}
