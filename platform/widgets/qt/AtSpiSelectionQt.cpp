#include "AtSpiSelectionQt.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)

namespace QtBackend {

void OfferAtSpiSelection() {}

} // namespace QtBackend

#else

#include "ReportListQt.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

namespace QtBackend {
namespace {

// What the bridge is known by: the connection it makes to the accessibility bus, and the path
// under which it answers for every accessible object (its own number appended).
const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblePaths = QStringLiteral("/org/a11y/atspi/accessible");
const QString SelectionInterface = QStringLiteral("org.a11y.atspi.Selection");

// An object on the bus as AT-SPI names one: the connection's name and the object's path.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace QtBackend

Q_DECLARE_METATYPE(QtBackend::ObjectReference)

namespace QtBackend {
namespace {

// Stands in front of the bridge on its paths: answers the Selection interface of a report
// list's table, adds that interface to the ones the table lists, and hands everything else to
// the bridge. The selected children are the cells of the selected row, each of which also
// reports itself selected; selecting any cell of a row selects that row.
class SelectionBeforeBridge final : public QDBusVirtualObject {
public:
    explicit SelectionBeforeBridge(QDBusVirtualObject* bridge)
        : QDBusVirtualObject(bridge), bridge_(bridge) {}

    QString introspect(const QString& path) const override {
        QString found = bridge_->introspect(path);
        if (TableAt(path) != nullptr) {
            found += QStringLiteral(
                "  <interface name=\"org.a11y.atspi.Selection\">\n"
                "    <property name=\"NSelectedChildren\" type=\"i\" access=\"read\"/>\n"
                "    <method name=\"GetSelectedChild\"><arg direction=\"in\" type=\"i\"/>"
                "<arg direction=\"out\" type=\"(so)\"/></method>\n"
                "    <method name=\"SelectChild\"><arg direction=\"in\" type=\"i\"/>"
                "<arg direction=\"out\" type=\"b\"/></method>\n"
                "    <method name=\"DeselectSelectedChild\"><arg direction=\"in\" type=\"i\"/>"
                "<arg direction=\"out\" type=\"b\"/></method>\n"
                "    <method name=\"IsChildSelected\"><arg direction=\"in\" type=\"i\"/>"
                "<arg direction=\"out\" type=\"b\"/></method>\n"
                "    <method name=\"SelectAll\"><arg direction=\"out\" type=\"b\"/></method>\n"
                "    <method name=\"ClearSelection\"><arg direction=\"out\" type=\"b\"/></method>\n"
                "    <method name=\"DeselectChild\"><arg direction=\"in\" type=\"i\"/>"
                "<arg direction=\"out\" type=\"b\"/></method>\n"
                "  </interface>\n");
        }
        return found;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (QAccessibleInterface* table = TableAt(message.path())) {
            const QList<QVariant> arguments = message.arguments();
            const QString member = message.member();
            if (message.interface() == SelectionInterface) {
                return Select(*table, member, arguments, message, connection);
            }
            if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
                member == QLatin1String("Get") && arguments.size() == 2 &&
                arguments[0].toString() == SelectionInterface &&
                arguments[1].toString() == QLatin1String("NSelectedChildren")) {
                const int count = table->tableInterface()->selectedCellCount();
                return connection.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(count))));
            }
            if (message.interface() == QLatin1String("org.a11y.atspi.Accessible") &&
                member == QLatin1String("GetInterfaces")) {
                return connection.send(message.createReply(InterfacesOf(*table)));
            }
        }
        return bridge_->handleMessage(message, connection);
    }

private:
    // The report list's table that a path of the bridge names, if it names one.
    static QAccessibleInterface* TableAt(const QString& path) {
        const QString prefix = AccessiblePaths + QLatin1Char('/');
        if (!path.startsWith(prefix)) {
            return nullptr;
        }
        bool number = false;
        const auto id = static_cast<QAccessible::Id>(path.mid(prefix.size()).toUInt(&number));
        QAccessibleInterface* found = number ? QAccessible::accessibleInterface(id) : nullptr;
        if (found == nullptr || !found->isValid() || found->tableInterface() == nullptr ||
            dynamic_cast<ReportList*>(found->object()) == nullptr) {
            return nullptr;
        }
        return found;
    }

    // What the bridge lists for the table, and the Selection interface.
    static QStringList InterfacesOf(QAccessibleInterface& table) {
        QStringList names{QStringLiteral("org.a11y.atspi.Accessible"),
                          QStringLiteral("org.a11y.atspi.Component")};
        if (table.actionInterface() != nullptr) {
            names.append(QStringLiteral("org.a11y.atspi.Action"));
        }
        names.append(QStringLiteral("org.a11y.atspi.Table"));
        names.append(SelectionInterface);
        return names;
    }

    static int RowOfChild(QAccessibleInterface& table, int index) {
        QAccessibleInterface* cell = table.child(index);
        QAccessibleTableCellInterface* asCell =
            cell != nullptr ? cell->tableCellInterface() : nullptr;
        return asCell != nullptr ? asCell->rowIndex() : -1;
    }

    bool Select(QAccessibleInterface& table, const QString& member,
                const QList<QVariant>& arguments, const QDBusMessage& message,
                const QDBusConnection& connection) const {
        QAccessibleTableInterface& rows = *table.tableInterface();
        const int index = arguments.isEmpty() ? -1 : arguments[0].toInt();
        const auto reply = [&](const QVariant& value) {
            return connection.send(message.createReply(value));
        };
        if (member == QLatin1String("GetSelectedChild")) {
            const QList<QAccessibleInterface*> cells = rows.selectedCells();
            ObjectReference reference{connection.baseService(),
                                      QDBusObjectPath(QStringLiteral("/org/a11y/atspi/null"))};
            if (index >= 0 && index < cells.size()) {
                reference.path =
                    QDBusObjectPath(AccessiblePaths + QLatin1Char('/') +
                                    QString::number(QAccessible::uniqueId(cells[index])));
            }
            return reply(QVariant::fromValue(reference));
        }
        if (member == QLatin1String("SelectChild")) {
            const int row = RowOfChild(table, index);
            return reply(row >= 0 && rows.selectRow(row));
        }
        if (member == QLatin1String("DeselectChild")) {
            const int row = RowOfChild(table, index);
            return reply(row >= 0 && rows.isRowSelected(row) && rows.unselectRow(row));
        }
        if (member == QLatin1String("DeselectSelectedChild")) {
            const QList<QAccessibleInterface*> cells = rows.selectedCells();
            const bool known = index >= 0 && index < cells.size();
            return reply(known && rows.unselectRow(cells[index]->tableCellInterface()->rowIndex()));
        }
        if (member == QLatin1String("IsChildSelected")) {
            QAccessibleInterface* cell = table.child(index);
            return reply(cell != nullptr && cell->state().selected);
        }
        if (member == QLatin1String("ClearSelection")) {
            for (const int row : rows.selectedRows()) {
                rows.unselectRow(row);
            }
            return reply(true);
        }
        if (member == QLatin1String("SelectAll")) {
            return reply(false); // one row at most
        }
        return false;
    }

    QPointer<QDBusVirtualObject> bridge_;
};

// Takes the bridge's place on its paths once it has registered them; done once per bridge.
void StandBeforeBridge() {
    QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected()) {
        return;
    }
    auto* bridge = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(AccessiblePaths));
    if (bridge == nullptr || dynamic_cast<SelectionBeforeBridge*>(bridge) != nullptr) {
        return;
    }
    qDBusRegisterMetaType<ObjectReference>();
    auto* before = new SelectionBeforeBridge(bridge);
    bus.unregisterObject(AccessiblePaths);
    if (!bus.registerVirtualObject(AccessiblePaths, before, QDBusConnection::SubPath)) {
        delete before;
        bus.registerVirtualObject(AccessiblePaths, bridge, QDBusConnection::SubPath);
    }
}

// The bridge switches accessibility on and then registers its paths: the turn of the event
// loop after the switch finds them.
class BridgeWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active) {
            QTimer::singleShot(0, QCoreApplication::instance(), &StandBeforeBridge);
        }
    }
};

} // namespace

void OfferAtSpiSelection() {
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
    if (QAccessible::isActive()) {
        QTimer::singleShot(0, QCoreApplication::instance(), &StandBeforeBridge);
    }
}

} // namespace QtBackend

#endif
