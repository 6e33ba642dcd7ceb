import QtQuick
import QtTest
import "qrc:/modules/qml/Kz3"

// The profile page's applications part against the fake bridge: it lists the
// selected profile's applications, binds one of the applications that were
// in front, removes a binding, and says when following is off or impossible.
Item {
    id: testRoot
    width: 1000
    height: 640

    Component {
        id: panelComponent
        AppBindingPanel {}
    }

    TestCase {
        name: "AppBindingPanel"
        when: windowShown

        property var panel

        function binding(app, profile) { return { app: app, profile: profile } }

        function open(profile, language) {
            ui_View.appBindingList = [binding("firefox", 1), binding("Steam", 2), binding("code", 1)]
            ui_View.recentAppList = ["Steam", "XTerm", "firefox"]
            ui_View.appFollow = true
            ui_View.autoSwitchOn = true
            panel = createTemporaryObject(panelComponent, testRoot, { profile: profile, language: language })
            ui_View.clear()
        }

        function shownApps() {
            var list = findChild(panel, "bindingList")
            var out = []
            for (var i = 0; i < list.count; ++i) {
                list.currentIndex = i
                out.push(findChild(list.currentItem, "bindingName").text)
            }
            return out
        }

        function test_listsTheSelectedProfilesApplications() {
            open(1, 0)
            compare(shownApps(), ["firefox", "code"])
            verify(!findChild(panel, "noBindingText").visible)
            panel.profile = 2
            compare(shownApps(), ["Steam"])
            panel.profile = 3
            compare(shownApps(), [])
            verify(findChild(panel, "noBindingText").visible)
            compare(findChild(panel, "noBindingText").text, "None: this profile follows no application")
            compare(ui_View.calls, [])
        }

        function test_bindsAnApplicationThatWasInFront() {
            open(3, 0)
            mouseClick(findChild(panel, "bindArea"))
            verify(panel.menuVisible)
            var menu = findChild(panel, "recentMenu")
            waitForRendering(menu)
            compare(findChild(menu, "askMenuText0").text, "Steam")
            compare(findChild(menu, "askMenuText2").text, "firefox")
            mouseClick(findChild(menu, "askMenuRow1"))
            verify(!panel.menuVisible)
            compare(ui_View.calls, ["bindApp XTerm 3"])
            compare(shownApps(), ["XTerm"])
        }

        function test_noApplicationWasInFrontYet() {
            open(0, 1)
            ui_View.recentAppList = []
            mouseClick(findChild(panel, "bindArea"))
            var menu = findChild(panel, "recentMenu")
            waitForRendering(menu)
            compare(findChild(menu, "askMenuText0").text, "尚无其他应用程序在前台")
            mouseClick(findChild(menu, "askMenuRow0"))
            compare(ui_View.calls, [])
        }

        function test_removesABinding() {
            open(1, 0)
            var list = findChild(panel, "bindingList")
            list.currentIndex = 1
            mouseClick(findChild(list.currentItem, "unbindArea"))
            compare(ui_View.calls, ["unbindApp code"])
            compare(shownApps(), ["firefox"])
        }

        function test_texts_data() {
            return [
                { tag: "English", language: 0, available: true, autoOn: true, title: "Applications",
                  button: "Bind the application in front", note: "" },
                { tag: "Chinese", language: 1, available: true, autoOn: true, title: "应用程序",
                  button: "绑定前台应用程序", note: "" },
                { tag: "off, English", language: 0, available: true, autoOn: false, title: "Applications",
                  button: "Bind the application in front", note: "Switching by application is off (tray menu)." },
                { tag: "off, Chinese", language: 1, available: true, autoOn: false, title: "应用程序",
                  button: "绑定前台应用程序", note: "按应用切换已关闭（托盘菜单）。" },
                { tag: "unavailable, English", language: 0, available: false, autoOn: true, title: "Applications",
                  button: "Bind the application in front",
                  note: "This desktop does not tell which application is in front: profiles do not switch by themselves." },
                { tag: "unavailable, Chinese", language: 1, available: false, autoOn: false, title: "应用程序",
                  button: "绑定前台应用程序", note: "此桌面不告知前台应用程序：配置不会自动切换。" },
            ]
        }

        function test_texts(data) {
            open(1, data.language)
            ui_View.appFollow = data.available
            ui_View.autoSwitchOn = data.autoOn
            panel.refresh()
            compare(findChild(panel, "bindingTitle").text, data.title)
            compare(findChild(panel, "bindText").text, data.button)
            var note = findChild(panel, "followNote")
            compare(note.text, data.note)
            compare(note.visible, data.note !== "")
        }
    }
}
