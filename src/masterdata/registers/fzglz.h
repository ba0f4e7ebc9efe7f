// Settlement methods and other lookup lists: list window.
#pragma once
#include "common/listwindow.h"

class TFormfzglz : public TListWindow {
    Q_OBJECT
public:
    explicit TFormfzglz(QWidget *parent = nullptr);

protected:
    void requery() override;
    void remove();
};
