// Customer statement window: receivables of one customer or of every customer for a period, with print and export.
#pragma once
#include "common/windowvariable.h"
#include "finance/statementwindow.h"

class TFormcwskgl;
extern TFormcwskgl *Formcwskgl;

class TFormcwskgl : public TWindowVariable<TFormcwskgl, &Formcwskgl, TStatementWindow> {
    Q_OBJECT
public:
    explicit TFormcwskgl(QWidget *parent = nullptr);
    static TStatementWindowSetup setup();
};
