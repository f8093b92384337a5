# Thin wrapper over CMake. Each goal installs what is missing, configures, builds and runs.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test test-sanitize play bench fuzz clean web web-serve test-web web-bench

all: build

deps:
	@scripts/bootstrap-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 \
		|| (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Every test, headless. ctest prints its closing summary line.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DROVASTEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# Every libFuzzer target (clang), side by side, for FUZZ_SECONDS each. A run's output goes to
# build-fuzz-logs/<name>.log; the goal fails when any target found a fault.
FUZZ_SECONDS ?= 60
FUZZ_SCRIPTS := fuzz-plist fuzz-layout fuzz-rube fuzz-game fuzz-files

fuzz:
	@mkdir -p build-fuzz-logs; pids=""; for s in $(FUZZ_SCRIPTS); do \
		scripts/$$s $(FUZZ_SECONDS) > build-fuzz-logs/$$s.log 2>&1 & pids="$$pids $$!"; \
	done; status=0; set -- $(FUZZ_SCRIPTS); for p in $$pids; do \
		if wait $$p; then echo "$$1: clean ($(FUZZ_SECONDS) s)"; \
		else echo "$$1: FAILED, see build-fuzz-logs/$$1.log"; status=1; fi; shift; \
	done; exit $$status

# Only what playing needs: the game's executable (its assets are committed, ready to use), not
# the test programs. The compiler's output goes to a log that is shown only when the build fails,
# so the last lines on the screen are the game's own: where its pictures and log are.
play: configure
	@echo "play: building the game into $(BUILD)/ (compiler output: $(BUILD).play.log)"
	@cmake --build $(BUILD) -j$(JOBS) --target rovastel > $(BUILD).play.log 2>&1 \
		|| (tail -n 40 $(BUILD).play.log; echo "play: the build failed; its whole output is in $(BUILD).play.log"; exit 1)
	@scripts/play $(BUILD)

bench: build
	@scripts/run-bench $(BUILD)

# The browser build: Debian's Emscripten, every library built for WebAssembly from Debian's own
# sources (scripts/web-deps, kept in $(WEB_BUILD)/deps and reused while the versions hold), then
# the game's page into $(WEB_BUILD)/page. Nothing of it is needed by the desktop goals above.
WEB_BUILD ?= build-web
# At most six jobs: the library builds share the machine with everything else.
WEB_JOBS  ?= $(shell n=$$(nproc); [ $$n -gt 6 ] && echo 6 || echo $$n)
WEB_ENV   := NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

web:
	@scripts/web-bootstrap
	@WEB_DEPS_JOBS=$(WEB_JOBS) scripts/web-deps $(WEB_BUILD)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)/cmake -DCMAKE_BUILD_TYPE=Release \
		-DROVASTEL_WEB_PREFIX=$(abspath $(WEB_BUILD))/deps/prefix \
		-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$(abspath $(WEB_BUILD))/page > $(WEB_BUILD).configure.log 2>&1 \
		|| (cat $(WEB_BUILD).configure.log; exit 1)
	@$(WEB_ENV) cmake --build $(WEB_BUILD)/cmake -j$(WEB_JOBS) --target rovastel
	@echo "web: the page is $(WEB_BUILD)/page/rovastel.html (make web-serve serves it)"

web-serve: web
	@scripts/web-serve $(WEB_BUILD)/page

# The browser tests: Debian's Chromium, headless, driven by puppeteer-core (installed from the npm
# registry into $(WEB_BUILD)/node), on the page served from 127.0.0.1; the circuit is compared
# with the desktop build's, which is built first. Pictures: $(WEB_BUILD)/test-shots.
test-web: web build
	@scripts/web-bootstrap test
	@mkdir -p $(WEB_BUILD)/node && cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/node/
	@cd $(WEB_BUILD)/node && npm ci --no-audit --no-fund --loglevel=error
	@ROVASTEL_WEB_PAGE=$(abspath $(WEB_BUILD))/page ROVASTEL_WEB_NODE=$(abspath $(WEB_BUILD))/node \
		ROVASTEL_WEB_SHOTS=$(abspath $(WEB_BUILD))/test-shots ROVASTEL_DESKTOP=$(abspath $(BUILD))/host/desktop/rovastel \
		node --test --test-reporter=spec tests/web/

# The browser build's figures (frame time against the desktop's, download size, cold start) into
# bench/results/.
web-bench: test-web
	@ROVASTEL_WEB_PAGE=$(abspath $(WEB_BUILD))/page ROVASTEL_WEB_NODE=$(abspath $(WEB_BUILD))/node \
		ROVASTEL_DESKTOP=$(abspath $(BUILD))/host/desktop/rovastel node scripts/web-bench.mjs

clean:
	rm -rf build build-sanitize build.configure.log build-sanitize.configure.log build.play.log
