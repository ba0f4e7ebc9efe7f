// System initialisation window: empties the business data for a fresh start.
#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

// Emptying the registers, documents, stock totals, money movements and statement tables of
// the business database in one transaction: all of them are emptied or none. Operators,
// rights, the menu catalogue, warehouses, employees and the lookup lists stay.
namespace SystemInit {
// The tables in the order they are emptied (some appear more than once).
const QStringList &tables();
// Progress positions: after the statement with index first (0-based), the bar shows second.
const QList<QPair<int, int>> &stages();
// Empties the tables; progress(position) is called after each stage. Throws DbError and
// leaves every table as it was when a statement fails.
void run(const std::function<void(int)> &progress = {});
} // namespace SystemInit

class QProgressBar;

class TFormxtcsh : public QWidget {
    Q_OBJECT
public:
    explicit TFormxtcsh(QWidget *parent = nullptr);

public slots:
    void spSkinButton1Click();
    void spSkinButton2Click();

private:
    QProgressBar *pg1;
};
