// Raw-material issue list: the issues of a period and receiver, new, change, delete, export.
#pragma once
#include "common/windowvariable.h"
#include "production/materials/materiallist.h"

class TFormyclckgl;
extern TFormyclckgl *Formyclckgl;

class TFormyclckgl : public TWindowVariable<TFormyclckgl, &Formyclckgl, TMaterialListWindow> {
    Q_OBJECT
public:
    explicit TFormyclckgl(QWidget *parent = nullptr);
};
