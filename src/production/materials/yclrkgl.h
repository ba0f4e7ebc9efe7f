// Raw-material purchase list: the purchases of a period and supplier, new, change, delete, export.
#pragma once
#include "common/windowvariable.h"
#include "production/materials/materiallist.h"

class TFormyclrkgl;
extern TFormyclrkgl *Formyclrkgl;

class TFormyclrkgl : public TWindowVariable<TFormyclrkgl, &Formyclrkgl, TMaterialListWindow> {
    Q_OBJECT
public:
    explicit TFormyclrkgl(QWidget *parent = nullptr);
};
