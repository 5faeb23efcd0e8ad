#!/usr/bin/python3
"""Browser tests of docsite: headless Chromium against a running docsite on
loopback. Loads the index, net/http, a source page and a search; checks the
DOM (headings, anchors, examples, a doc link that navigates to its target);
loads the hostile fixture and checks that none of its scripts ran; saves a
screenshot of each page.

Usage: browser_test.py DOCSITE FIXTURE_GOPATH SCREENSHOT_DIR
"""
import os
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

from docsite_server import start_docsite

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def main():
    docsite, gopath, shots = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(shots, exist_ok=True)
    proc, url = start_docsite(docsite, gopath)
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--window-size=1280,900"]:
        opts.add_argument(a)
    if os.geteuid() == 0:
        opts.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
    driver.set_page_load_timeout(60)
    try:
        def click(el):
            # Centre the element first: the sticky header covers the top.
            driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", el)
            el.click()

        def shot(name):
            path = os.path.join(shots, name)
            driver.save_screenshot(path)
            print("screenshot:", path)

        # The index: every root, packages linked, commands marked.
        driver.get(url)
        check(driver.find_element(By.TAG_NAME, "h1").text == "Packages", "index heading")
        sections = [h.text for h in driver.find_elements(By.CSS_SELECTOR, "main h2")]
        check("Standard library" in sections, "index: standard library section %r" % sections)
        check(any(s.startswith("GOPATH") for s in sections), "index: GOPATH section %r" % sections)
        check(driver.find_elements(By.CSS_SELECTOR, "a[href='/pkg/net/http/']"), "index links net/http")
        check(driver.find_elements(By.CSS_SELECTOR, "span.cmd"), "index marks commands")
        shot("index.png")

        # net/http: headings, anchors, examples, source links.
        driver.get(url + "pkg/net/http/")
        check(driver.find_element(By.TAG_NAME, "h1").text == "Package http", "net/http h1")
        h2 = [h.text for h in driver.find_elements(By.CSS_SELECTOR, "main h2")]
        for want in ["Overview", "Index", "Constants", "Variables", "Functions", "Types"]:
            check(want in h2, "net/http section " + want)
        for anchor in ["Client", "Client.Do", "Get", "StatusOK", "Handler", "ServeMux.Handle"]:
            check(driver.find_elements(By.ID, anchor), "net/http anchor " + anchor)
        examples = driver.find_elements(By.CSS_SELECTOR, "details.example")
        check(len(examples) >= 5, "net/http examples: %d" % len(examples))
        check(driver.find_elements(By.ID, "example-ExampleGet"), "ExampleGet present")
        check(driver.find_elements(By.CSS_SELECTOR, "#Client a.src[href^='/src/net/http/client.go#L']"),
              "Client links to its source line")
        shot("net_http.png")
        driver.get(url + "pkg/net/http/#Client")
        shot("net_http_client.png")

        # A doc link navigates to its target: [NewSquare] on this page and
        # [strings.Cut] on another.
        driver.get(url + "pkg/example.com/demo/")
        click(driver.find_element(By.CSS_SELECTOR, "#pkg-overview a[href='#NewSquare']"))
        check(driver.current_url.endswith("#NewSquare"), "doc link to #NewSquare: " + driver.current_url)
        target = driver.find_element(By.ID, "NewSquare")
        check(target.is_displayed(), "NewSquare target shown")
        driver.get(url + "pkg/example.com/demo/")
        click(driver.find_element(By.CSS_SELECTOR, "#pkg-overview a[href='/pkg/strings/#Cut']"))
        check(driver.current_url.endswith("/pkg/strings/#Cut"), "doc link to strings.Cut: " + driver.current_url)
        check(driver.find_elements(By.ID, "Cut"), "strings page has #Cut")
        check(driver.find_element(By.TAG_NAME, "h1").text == "Package strings", "landed on strings")

        # A source page: numbered anchored lines, names linked back.
        driver.get(url + "src/net/http/client.go#L58")
        lines = driver.find_elements(By.CSS_SELECTOR, "pre.src span.line")
        check(len(lines) > 500, "client.go lines: %d" % len(lines))
        check(driver.find_elements(By.ID, "L58"), "line anchor L58")
        back = driver.find_elements(By.CSS_SELECTOR, "a.decl-name[href='/pkg/net/http/#Client']")
        check(back, "source links Client back to its entry")
        shot("source_client_go.png")
        if back:
            click(back[0])
            check(driver.current_url.endswith("/pkg/net/http/#Client"), "source name navigates back")

        # Search: through the form, as a user types it ("/" focuses the box).
        driver.get(url + "pkg/net/http/")
        body = driver.find_element(By.TAG_NAME, "body")
        body.send_keys("/")
        box = driver.switch_to.active_element
        check(box.get_attribute("name") == "q", "'/' focuses the search box")
        box.send_keys("Client\n")
        time.sleep(0.2)
        results = driver.find_elements(By.CSS_SELECTOR, "ol.results li a")
        check(results and results[0].text.endswith(".Client"), "search: exact match first: %r" %
              [r.text for r in results[:3]])
        check(any(r.text == "http.Client" for r in results), "search finds http.Client")
        shot("search_client.png")

        # The hostile fixture: nothing of its comments runs or becomes a link.
        for path in ["pkg/example.com/hostile/", "src/example.com/hostile/hostile.go",
                     "search?q=%3Cscript%3Ewindow.pwned%3D1%3C%2Fscript%3E", ""]:
            driver.get(url + path)
            pwned = driver.execute_script("return typeof window.pwned === 'undefined' ? null : window.pwned;")
            check(pwned is None, "hostile %s: script ran (pwned=%r)" % (path, pwned))
            for a in driver.find_elements(By.CSS_SELECTOR, "a[href]"):
                href = a.get_attribute("href") or ""
                check(href.startswith(url) or href.startswith("https://go.dev"),
                      "hostile %s: link %r" % (path, href))
            check(not driver.find_elements(By.CSS_SELECTOR, "main script, main img, main svg, main iframe"),
                  "hostile %s: injected element" % path)
        driver.get(url + "pkg/example.com/hostile/")
        shot("hostile.png")

        # A phone-sized window: no horizontal scrolling of the page itself.
        driver.set_window_size(390, 844)
        driver.get(url + "pkg/net/http/")
        wide = driver.execute_script("return document.documentElement.scrollWidth > window.innerWidth + 1;")
        check(not wide, "phone width: the page scrolls sideways")
        shot("net_http_phone.png")
    finally:
        driver.quit()
        proc.terminate()
        proc.wait(timeout=10)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
