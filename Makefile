# Thin wrapper over CMake. Each goal installs what is missing, configures, builds and runs.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test test-sanitize play bench fuzz clean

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

play: build
	@scripts/play $(BUILD)

bench: build
	@scripts/run-bench $(BUILD)

clean:
	rm -rf build build-sanitize build.configure.log build-sanitize.configure.log
