// The profile page's part for applications: the applications the selected
// profile follows, each with a button that removes its binding, and a button
// that binds the profile to an application that was in front lately (the
// configurator itself never counts). Below, a word when switching by
// application cannot or does not happen.
import QtQuick
import "../basic"

Item {
    id: panel

    // The selected profile's number; -1 for none.
    property int profile: -1
    property int language: 1
    property string fontFamily
    property int fontNormalSize: 12
    property int fontMinSize: 10
    property color fontColor: "#ffffff"

    // The selected profile's applications, and what the bridge says of following.
    property var apps: []
    property bool available: true
    property bool autoOn: true
    readonly property int rowHeight: 18
    readonly property int shownRows: 5
    property alias menuVisible: recentMenu.visible

    width: 263
    height: 170

    function tr(english, chinese) {
        return language === 1 ? chinese : english
    }

    function refresh() {
        var mine = []
        var all = ui_View.appBindings()
        for (var i = 0; i < all.length; ++i)
            if (Number(all[i].profile) === profile)
                mine.push(String(all[i].app))
        apps = mine
        available = ui_View.appFollowAvailable()
        autoOn = ui_View.autoSwitch()
    }

    function unbind(app) {
        ui_View.unbindApp(app)
        refresh()
    }

    // The applications that were in front lately, newest first; the menu
    // shows them, or says that there was none yet.
    function openMenu() {
        var recent = ui_View.recentApps()
        var rows = []
        for (var i = 0; i < recent.length; ++i)
            rows.push(String(recent[i]))
        recentMenu.apps = rows
        recentMenu.rows = rows.length > 0 ? rows
                                          : [tr("No other application was in front yet", "尚无其他应用程序在前台")]
        recentMenu.visible = true
    }

    function choose(row) {
        if (row < recentMenu.apps.length && profile >= 0)
            ui_View.bindApp(recentMenu.apps[row], profile)
        refresh()
    }

    function closeMenu() {
        recentMenu.visible = false
    }

    onProfileChanged: refresh()
    onVisibleChanged: {
        if (visible)
            refresh()
        else
            closeMenu()
    }

    // Takes the clicks on its empty parts, so the page's backdrop does not.
    MouseArea {
        anchors.fill: parent
        onPressed: panel.closeMenu()
    }

    Rectangle {
        width: parent.width
        height: 1
        color: "#3a3a3a"
    }

    Text {
        objectName: "bindingTitle"
        x: 10
        y: 8
        text: panel.tr("Applications", "应用程序")
        font.family: panel.fontFamily
        font.pixelSize: panel.fontNormalSize
        font.bold: true
        color: panel.fontColor
    }

    Text {
        objectName: "noBindingText"
        x: 9
        y: 30
        visible: panel.apps.length === 0
        text: panel.tr("None: this profile follows no application", "无：此配置不跟随任何应用程序")
        font.family: panel.fontFamily
        font.pixelSize: panel.fontMinSize
        color: "#9a9a9a"
    }

    ListView {
        objectName: "bindingList"
        y: 27
        width: parent.width
        height: panel.shownRows * panel.rowHeight
        clip: true
        model: panel.apps
        delegate: Rectangle {
            id: row
            objectName: "bindingRow" + index
            required property int index
            required property string modelData
            width: panel.width
            height: panel.rowHeight
            color: rowArea.containsMouse ? "#2e2e2e" : "transparent"

            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
            }

            Text {
                objectName: "bindingName"
                x: 9
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: row.modelData
                font.family: panel.fontFamily
                font.pixelSize: panel.fontNormalSize
                color: panel.fontColor
            }

            // The remove button: a cross, orange under the pointer.
            Item {
                objectName: "unbindButton"
                x: parent.width - 24
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: [45, -45]
                    Rectangle {
                        anchors.centerIn: parent
                        width: 10
                        height: 2
                        rotation: modelData
                        color: removeArea.containsMouse ? "#fd4f00" : "#9a9a9a"
                    }
                }
                MouseArea {
                    id: removeArea
                    objectName: "unbindArea"
                    anchors.fill: parent
                    anchors.margins: -2
                    hoverEnabled: true
                    onClicked: panel.unbind(row.modelData)
                }
            }
        }
    }

    // "+ Bind the application in front", in the style of the page's buttons.
    Item {
        id: bindButton
        objectName: "bindButton"
        x: 9
        y: 27 + panel.shownRows * panel.rowHeight + 6
        width: bindText.x + bindText.implicitWidth
        height: 14
        Rectangle {
            id: glyph
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            radius: 6
            color: bindArea.containsMouse ? "#fd4f00" : "#7d7d7d"
            Rectangle { anchors.centerIn: parent; width: 8; height: 2; color: "#ffffff" }
            Rectangle { anchors.centerIn: parent; width: 2; height: 8; color: "#ffffff" }
        }
        Text {
            id: bindText
            objectName: "bindText"
            x: glyph.width + 6
            anchors.verticalCenter: parent.verticalCenter
            text: panel.tr("Bind the application in front", "绑定前台应用程序")
            font.family: panel.fontFamily
            font.pixelSize: panel.fontNormalSize
            font.bold: true
            color: panel.fontColor
        }
        MouseArea {
            id: bindArea
            objectName: "bindArea"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: panel.openMenu()
        }
    }

    Text {
        objectName: "followNote"
        x: 9
        y: bindButton.y + 20
        width: parent.width - 18
        wrapMode: Text.WordWrap
        visible: text !== ""
        text: !panel.available ? panel.tr("This desktop does not tell which application is in front: "
                                          + "profiles do not switch by themselves.",
                                          "此桌面不告知前台应用程序：配置不会自动切换。")
              : !panel.autoOn ? panel.tr("Switching by application is off (tray menu).",
                                         "按应用切换已关闭（托盘菜单）。")
              : ""
        font.family: panel.fontFamily
        font.pixelSize: panel.fontMinSize
        color: "#9a9a9a"
    }

    // The applications to choose from, opening upwards over the list.
    AskMenu {
        id: recentMenu
        objectName: "recentMenu"
        property var apps: []
        x: bindButton.x
        width: 200
        height: rows.length * 21 + 2
        y: bindButton.y - height - 2
        fontFamily: panel.fontFamily
        fontSize: panel.fontNormalSize
        fontColor: panel.fontColor
        onChosen: function (row) { panel.choose(row) }
    }
}
