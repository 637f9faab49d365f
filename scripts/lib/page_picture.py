"""Opens a list file in the checker's page in headless Chromium and saves the page's picture.

  page_picture.py PAGE.html LIST PICTURE.png
"""
import os
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

WIDTH = 1100


def main():
    page, listed, picture = (os.path.abspath(name) for name in sys.argv[1:4])
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-gpu", "--hide-scrollbars", "--window-size=%d,900" % WIDTH]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "light"}]})
        driver.get("file://" + page)
        checks = lambda: int(driver.find_element(By.TAG_NAME, "body").get_attribute(
            "data-checks") or 0)
        WebDriverWait(driver, 30).until(lambda _: checks() > 0)
        first = checks()
        driver.find_element(By.ID, "file").send_keys(listed)
        WebDriverWait(driver, 30).until(lambda _: checks() > first)
        WebDriverWait(driver, 30).until(lambda _: driver.execute_script(
            "const m = document.getElementById('menu'); return m.complete && m.naturalWidth"))
        height = driver.execute_script("return document.documentElement.scrollHeight")
        driver.set_window_size(WIDTH, height + 100)
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": WIDTH, "height": height, "deviceScaleFactor": 1, "mobile": False})
        driver.save_screenshot(picture)
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
