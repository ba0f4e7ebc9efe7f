// Supplier statement window: payables for raw-material purchases of one supplier or of every supplier for a period, with print and export.
#pragma once
#include "common/windowvariable.h"
#include "finance/statementwindow.h"

class TFormcwzcdzgl;
extern TFormcwzcdzgl *Formcwzcdzgl;

class TFormcwzcdzgl : public TWindowVariable<TFormcwzcdzgl, &Formcwzcdzgl, TStatementWindow> {
    Q_OBJECT
public:
    explicit TFormcwzcdzgl(QWidget *parent = nullptr);
    static TStatementWindowSetup setup();
};
