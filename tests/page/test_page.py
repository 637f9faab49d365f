"""corvane-check.html in a real browser: Debian's headless Chromium, driven by Selenium, opens
the page from file:// and goes through one table of cases, each against a fresh load of the page.
What the page shows is compared with what the native checker answers for the same bytes.

  pytest tests/page/test_page.py --build build/wasm --native-build build/native
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import time
import urllib.parse

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LISTS = os.path.join(HERE, "lists")
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

webdriver = pytest.importorskip(
    "selenium.webdriver", reason="python3-selenium is missing (scripts/install-deps page)")
from selenium.webdriver.chrome.options import Options  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

# Nothing of the browser's own talks to the network during the tests, so that the log of
# requests holds only what the page asked for.
QUIET_BROWSER = ["--headless=new", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--disable-gpu"]


def start_browser(downloads, width=1200):
    options = Options()
    options.binary_location = CHROMIUM
    for argument in QUIET_BROWSER + ["--window-size=%d,900" % width]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        # Chromium's sandbox refuses to start as root.
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


class Page:
    def __init__(self, driver, url, downloads):
        self.driver = driver
        self.url = url
        self.downloads = downloads

    def open(self, url=None):
        """A fresh load: a new document, whatever the fragment."""
        self.driver.get("about:blank")
        self.driver.get(url or self.url)
        self.wait_for_check(0)

    def checks(self):
        return int(self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-checks")
                   or 0)

    def wait_for_check(self, after, timeout=30):
        WebDriverWait(self.driver, timeout).until(lambda _: self.checks() > after)

    def changed(self, action, timeout=30):
        """Runs the action and waits for the check it causes."""
        before = self.checks()
        action()
        self.wait_for_check(before, timeout)

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def text(self, id_):
        return self.element(id_).get_attribute("textContent")

    def type(self, text):
        self.changed(lambda: self.element("list").send_keys(text))

    def open_file(self, path, timeout=30):
        self.changed(lambda: self.element("file").send_keys(path), timeout)

    def problems(self):
        return [item.get_attribute("textContent")
                for item in self.driver.find_elements(By.CSS_SELECTOR, "#problems li")]

    def download(self, button):
        before = set(os.listdir(self.downloads))
        self.element(button).click()
        deadline = time.time() + 20
        while time.time() < deadline:
            names = set(os.listdir(self.downloads))
            # Chromium puts an empty file under the final name while the bytes go to a
            # .crdownload beside it, and renames that onto it when they are all there.
            done = [name for name in names - before if not name.endswith(".crdownload")]
            if done and not any(name.endswith(".crdownload") for name in names):
                path = os.path.join(self.downloads, done[0])
                with open(path, "rb") as f:
                    data = f.read()
                os.remove(path)
                return data
            time.sleep(0.1)
        raise AssertionError("nothing was downloaded by " + button)

    def requests(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls


@pytest.fixture(scope="module")
def browser(build, tmp_path_factory):
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.path.exists(program):
            pytest.skip(program + " is missing (scripts/install-deps page)")
    page_file = os.path.join(build, "corvane-check.html")
    downloads = tmp_path_factory.mktemp("downloads")
    driver = start_browser(downloads)
    yield Page(driver, "file://" + page_file, str(downloads))
    driver.quit()


@pytest.fixture
def page(browser):
    browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    browser.open()
    return browser


def native_problems(document):
    """The native JSON report's problems as the page lists them."""
    report = document["files"][0] if "files" in document else document
    shown = []
    for problem in report["problems"]:
        place = "line %d" % problem["line"] if problem.get("line") else "the whole list"
        if problem.get("line") and problem.get("column"):
            place += ", column %d" % problem["column"]
        shown.append("%s: %s: %s [%s]" % (place, problem["severity"], problem["message"],
                                          problem["rule"]))
    return shown


def native_json(native_checker, args, stdin=b"", cwd=ROOT):
    _, out, _ = native_checker(["--format", "json"] + args, stdin, cwd)
    return json.loads(out)


def read(name):
    with open(os.path.join(ROOT, name), "rb") as f:
        return f.read()


# ---- the cases ----

def typing_the_usage_example(page, native_checker, tmp_path):
    example = read("examples/readme.txt")
    page.type(example.decode())
    assert "Typed or pasted text is checked as UTF-8" in page.text("source")
    assert page.problems() == native_problems(native_json(native_checker, ["-"], example))
    assert any("separator-in-category" in p and "warning" in p for p in page.problems())
    page.driver.find_element(By.CSS_SELECTOR, "#problems li button").click()
    assert page.driver.execute_script("""
        const box = document.getElementById('list');
        return box.value.substring(box.selectionStart, box.selectionEnd);""") == (
        "separator Readme List")
    picture = page.download("save-svg")
    for title in (b"Readme List", b"GM Readme", b"Foo Text", b"User Task Bar"):
        assert b">" + title + b"<" in picture
    # The picture is shown, not only made.
    assert page.driver.execute_script(
        "const m = document.getElementById('menu'); return m.complete && m.naturalWidth") > 0


def opening_a_file_reads_its_bytes(page, native_checker, tmp_path, name):
    page.open_file(os.path.join(LISTS, name))
    assert page.problems() == native_problems(native_json(native_checker, [name], cwd=LISTS))
    _, text, _ = native_checker([name], cwd=LISTS)
    assert page.text("committed") == text.decode()
    assert "checked as its" in page.text("source")


def dropping_a_file_reads_its_bytes(page, native_checker, tmp_path):
    name = "lone-cr.txt"
    with open(os.path.join(LISTS, name), "rb") as f:
        bytes_ = f.read()
    page.changed(lambda: page.driver.execute_script("""
        const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
        const dropped = new DataTransfer();
        dropped.items.add(new File([bytes], arguments[1]));
        document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: dropped, bubbles: true,
                                                           cancelable: true}));""",
        base64.b64encode(bytes_).decode(), name))
    _, text, _ = native_checker([name], cwd=LISTS)
    assert page.text("committed") == text.decode()
    assert "User\u240dTask" in page.element("list").get_attribute("value")


def the_fields_are_the_options(page, native_checker, tmp_path):
    example = read("examples/readme.txt")
    page.type(example.decode())
    slots = page.element("slots")
    slots.send_keys(Keys.CONTROL, "a")
    page.changed(lambda: slots.send_keys("1"))
    page.changed(lambda: page.element("appid").send_keys("has blank"))
    native = native_json(native_checker, ["--slots", "1", "--appid", "has blank", "-"], example)
    assert page.problems() == native_problems(native)
    _, text, _ = native_checker(["--slots", "1", "--appid", "has blank", "-"], example)
    assert page.text("committed") == text.decode()
    page.changed(lambda: slots.send_keys("x"))
    _, _, error = native_checker(["--slots", "1x", "-"], example)
    assert page.text("summary") == error.decode().strip() + " (exit status 2)"


def typing_after_opening_a_file(page, native_checker, tmp_path):
    page.open_file(os.path.join(LISTS, "utf16.txt"))
    assert page.problems()
    assert "now checked" not in page.text("source")
    page.element("list").send_keys(Keys.CONTROL, "a")
    page.type("item -,C:\\a.exe,x,Typed\n")
    assert "text in the box is now checked, as UTF-8" in page.text("source")
    assert page.problems() == []
    assert '"Typed"' in page.text("committed")


def a_link_keeps_the_bytes(page, native_checker, tmp_path):
    bytes_ = b"\xef\xbb\xbfitem A\x00B,C:\\a.exe,x\xff,Title\rCR\r\n\x1aitem -,p,a,after Ctrl-Z\n"
    (tmp_path / "odd.txt").write_bytes(bytes_)
    page.open_file(str(tmp_path / "odd.txt"))
    page.element("make-link").click()
    link = page.element("link").get_attribute("value")
    fields = urllib.parse.parse_qs(urllib.parse.urlsplit(link).fragment)
    assert base64.urlsafe_b64decode(fields["list"][0] + "==") == bytes_
    problems, picture = page.problems(), page.download("save-svg")
    # In a browser of its own, as the reader of a bug report opens it.
    downloads = tmp_path / "fresh"
    downloads.mkdir()
    fresh = Page(start_browser(downloads), page.url, str(downloads))
    try:
        fresh.open(link)
        assert "from the link is checked as its %d bytes" % len(bytes_) in fresh.text("source")
        assert fresh.problems() == problems and fresh.download("save-svg") == picture
        for form, button in (("json", "save-json"), ("sarif", "save-sarif")):
            _, native, _ = native_checker(["--format", form, "odd.txt"], cwd=tmp_path)
            assert fresh.download(button) == native, form
    finally:
        fresh.driver.quit()


def too_large_a_link(page, native_checker, tmp_path):
    (tmp_path / "long.txt").write_bytes(b"item -,C:\\a.exe,x,T\n" * 4000)
    page.open_file(str(tmp_path / "long.txt"))
    page.element("make-link").click()
    assert page.element("link").get_attribute("value") == ""
    assert "too large for a link" in page.text("link-note")


def too_large_then_the_next_check(page, native_checker, tmp_path):
    # One line longer than the module's 4 GiB can hold beside the file's bytes (the checker keeps
    # a list as its bytes, and a line that grows doubles its room); on disk a sparse file.
    huge = tmp_path / "huge.txt"
    with open(huge, "wb") as f:
        f.truncate(1200 * 1000 * 1000)
    page.open_file(str(huge), timeout=240)
    assert page.text("summary") == ("corvane-check: huge.txt is too large to hold in memory "
                                    "(exit status 2)")
    page.element("list").send_keys(Keys.CONTROL, "a")
    page.type(read("examples/readme.txt").decode())
    assert any("separator-in-category" in p for p in page.problems())


DOCS_URL = "https://docs.example.org/corvane/checker.html"


def page_with_docs_url(build, folder):
    """The page as the release makes it with CORVANE_DOCS_URL set, from the same build."""
    page_sources = os.path.join(ROOT, "checker", "page")
    module = os.path.join(build, "checker", "page", "corvane-check-module")
    output = os.path.join(str(folder), "corvane-check.html")
    subprocess.run([sys.executable, os.path.join(page_sources, "build_page.py"),
                    "--template", os.path.join(page_sources, "page.html"),
                    "--style", os.path.join(page_sources, "page.css"),
                    "--script", os.path.join(page_sources, "check_call.js"),
                    "--script", os.path.join(page_sources, "page.js"),
                    "--loader", module + ".js", "--module", module + ".wasm",
                    "--docs-url", DOCS_URL, "--output", output], check=True)
    return output


def rule_links_follow_the_docs_url(page, native_checker, tmp_path):
    example = read("examples/readme.txt").decode()
    page.type(example)
    assert page.driver.find_elements(By.CSS_SELECTOR, "#problems a") == []
    page.open("file://" + page_with_docs_url(os.path.dirname(page.url[len("file://"):]),
                                             tmp_path))
    page.type(example)
    links = page.driver.find_elements(By.CSS_SELECTOR, "#problems a")
    assert [link.get_attribute("href") for link in links] == [
        DOCS_URL + "#separator-in-category"]


def the_version_is_the_native_checkers(page, native_checker, tmp_path):
    _, out, _ = native_checker(["--version"])
    assert page.text("version") == out.decode().strip()


def no_request_beyond_the_page(page, native_checker, tmp_path):
    page.requests()
    page.open()
    page.type(read("examples/readme.txt").decode())
    page.element("make-link").click()
    own = page.url.split("#")[0]
    for url in page.requests():
        assert url.split("#")[0] == own or url.startswith("blob:"), url
    refused = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        document.addEventListener('securitypolicyviolation',
                                  (event) => done([event.effectiveDirective, event.blockedURI]));
        fetch('https://example.com/list').catch(() => {});""")
    assert refused == ["connect-src", "https://example.com/list"]


def luminance(colour):
    red, green, blue = [int(part) for part in colour[colour.index("(") + 1:].rstrip(")").split(",")[:3]]
    return (0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255


def colours(page):
    return page.driver.execute_script(
        "const s = getComputedStyle(document.body); return [s.backgroundColor, s.color];")


def dark_narrow_and_keyboard(page, native_checker, tmp_path):
    back, text = colours(page)
    assert luminance(back) > 0.8 and luminance(text) < 0.3
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    back, text = colours(page)
    assert luminance(back) < 0.2 and luminance(text) > 0.7

    page.type(read("examples/readme.txt").decode())
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
    assert page.driver.execute_script(
        "return document.documentElement.scrollWidth <= window.innerWidth "
        "&& window.innerWidth === 360")

    controls = page.driver.execute_script("""
        return Array.from(document.querySelectorAll('input, textarea, button, a[href], [tabindex]'))
            .filter((e) => !e.disabled && !e.hidden);""")
    page.driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
    reached = []
    for _ in range(len(controls) + 5):
        ActionChains(page.driver).send_keys(Keys.TAB).perform()
        reached.append(page.driver.switch_to.active_element)
    missed = [c.get_attribute("outerHTML")[:80] for c in controls if c not in reached]
    assert not missed


# Each case, and the argument it takes.
CASES = [
    (typing_the_usage_example, None),
    (opening_a_file_reads_its_bytes, "utf16.txt"),
    (opening_a_file_reads_its_bytes, "lone-cr.txt"),
    (dropping_a_file_reads_its_bytes, None),
    (the_fields_are_the_options, None),
    (typing_after_opening_a_file, None),
    (a_link_keeps_the_bytes, None),
    (too_large_a_link, None),
    (too_large_then_the_next_check, None),
    (rule_links_follow_the_docs_url, None),
    (the_version_is_the_native_checkers, None),
    (no_request_beyond_the_page, None),
    (dark_narrow_and_keyboard, None),
]


@pytest.mark.parametrize("case, argument", CASES, ids=[
    case.__name__ + ("[%s]" % argument if argument else "") for case, argument in CASES])
def test_the_page(case, argument, page, native_checker, tmp_path):
    case(page, native_checker, tmp_path, *([argument] if argument else []))
