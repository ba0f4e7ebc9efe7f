// Driver statement window: payables for freight of one driver or of every driver for a period, with print and export.
#pragma once
#include "common/windowvariable.h"
#include "finance/statementwindow.h"

class TFormcwzcdzgl_sj;
extern TFormcwzcdzgl_sj *Formcwzcdzgl_sj;

class TFormcwzcdzgl_sj : public TWindowVariable<TFormcwzcdzgl_sj, &Formcwzcdzgl_sj, TStatementWindow> {
    Q_OBJECT
public:
    explicit TFormcwzcdzgl_sj(QWidget *parent = nullptr);
    static TStatementWindowSetup setup();
};
