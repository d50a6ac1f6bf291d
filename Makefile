.PHONY: run test build dist bench clean format

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

build:
	bash scripts/build.sh

dist:
	bash scripts/dist.sh

bench:
	bash scripts/bench.sh

clean:
	rm -rf build dist

format:
	bash scripts/format-check.sh --fix
